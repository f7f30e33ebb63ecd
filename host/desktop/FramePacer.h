#pragma once

#include <chrono>

// When the window's next frame starts. Every frame advances the game by exactly one fixed step
// whatever the machine does; the pacer only decides how long to wait before it. After a stall
// (a modal message box, a stopped process, a slow machine) the schedule starts again from now
// instead of running the missed frames back to back.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(Clock::duration interval) : interval_(interval) {}

    void restart(Clock::time_point now) { next_ = now; }
    void setInterval(Clock::duration interval) { interval_ = interval; }

    // Called once a frame was shown at `now`; returns the moment the next one should start.
    Clock::time_point frameShown(Clock::time_point now) {
        next_ += interval_;
        if (now > next_ && now - next_ > interval_ * kStallFrames) {
            next_ = now;
        }
        return next_;
    }

private:
    // Lateness tolerated before the schedule is given up: a few frames of jitter are caught up.
    static constexpr int kStallFrames = 5;
    Clock::duration interval_;
    Clock::time_point next_{};
};
