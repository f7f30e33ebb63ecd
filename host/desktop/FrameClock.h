#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/ManualClock.h"

// The device clock of a recorded or replayed session: it moves with the frames, as the runner's
// does (the epoch it was set to, plus one second every 60 frames since), so that a recording
// sees the same clock when the runner plays it again. The embedded game server reads it from its
// own thread through serverTime().
class FrameClock {
public:
    explicit FrameClock(int64_t epoch) { set(epoch); }

    engine::WallClock* wallClock() { return &clock_; }
    int64_t now() const { return clock_.now(); }
    int64_t serverTime() const { return serverTime_.load(); }

    // `clock EPOCH` of a script.
    void set(int64_t epoch) {
        epoch_ = epoch;
        setAtFrame_ = frames_;
        update();
    }
    // One frame of 1/60 s has passed, whether the game stepped it or sat in the background.
    void framePassed() {
        ++frames_;
        update();
    }

private:
    void update() {
        clock_.set(epoch_ + (frames_ - setAtFrame_) / 60);
        serverTime_.store(clock_.now());
    }

    engine::ManualClock clock_;
    std::atomic<int64_t> serverTime_{0};
    int64_t epoch_ = 0;
    int64_t frames_ = 0;
    int64_t setAtFrame_ = 0;
};
