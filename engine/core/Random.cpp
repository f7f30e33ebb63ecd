#include "engine/core/Random.h"

namespace engine {

namespace {

constexpr uint64_t kModulus = 0x7FFFFFFF;  // 2^31 − 1, a prime
constexpr uint64_t kMultiplier = 48271;

}  // namespace

void Random::seed(uint32_t value) {
    // 0 and multiples of the modulus would stay 0 for ever.
    state_ = static_cast<uint32_t>(value % kModulus);
    if (state_ == 0) {
        state_ = 1;
    }
}

int Random::next() {
    if (!queue_.empty()) {
        const int draw = queue_.front();
        queue_.pop_front();
        return draw;
    }
    state_ = static_cast<uint32_t>(state_ * kMultiplier % kModulus);
    return static_cast<int>(state_);
}

void Random::queue(const std::vector<int>& draws) {
    for (int d : draws) {
        // Callers take remainders of draws, so a scripted one is kept to 31 bits like the rest.
        queue_.push_back(d & kMax);
    }
}

}  // namespace engine
