#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

// The game's one source of chance: non-negative 31-bit numbers. The generator is fixed: the
// Park–Miller "minimal standard" sequence x' = 48271 · x mod (2^31 − 1), so a seed always gives
// the same draws. Tests can queue the next draws; seeding keeps the queue.
class Random {
public:
    static constexpr int32_t kMax = 0x7FFFFFFF;

    explicit Random(uint32_t seed = 1) { this->seed(seed); }

    int next();
    void seed(uint32_t value);
    // These come out first, in order, before the generator is asked again.
    void queue(const std::vector<int>& draws);
    size_t queued() const { return queue_.size(); }

private:
    uint32_t state_ = 1;
    std::deque<int> queue_;
};

}  // namespace engine
