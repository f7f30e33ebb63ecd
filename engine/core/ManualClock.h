#pragma once

#include "engine/core/WallClock.h"

namespace engine {

// A clock that moves only when told.
class ManualClock : public WallClock {
public:
    explicit ManualClock(int64_t now = 0) : now_(now) {}
    int64_t now() const override { return now_; }
    void set(int64_t now) { now_ = now; }
    void advance(int64_t seconds) { now_ += seconds; }

private:
    int64_t now_;
};

}  // namespace engine
