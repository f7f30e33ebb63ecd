#pragma once

#include <cstdint>

namespace engine {

class Director;
class ManualClock;

// The headless main loop: frames of exactly 1/60 s. Each frame steps the director (while its frame
// loop runs) and moves the wall clock by the frame's length, so a whole second of wall clock passes
// every 60 frames. While the director is not animating (the app is in the background) frames only
// move the clock.
class HeadlessLoop {
public:
    static constexpr int kFramesPerSecond = 60;

    // Neither is owned; both must outlive the loop.
    HeadlessLoop(Director& director, ManualClock& clock) : director_(director), clock_(clock) {}

    void advanceFrames(std::int64_t frames);
    // round(seconds × 60) frames; nothing for a negative time.
    void advanceSeconds(double seconds);

    std::int64_t framesRun() const { return frames_; }

private:
    Director& director_;
    ManualClock& clock_;
    std::int64_t frames_ = 0;
    int framesIntoSecond_ = 0;  // frames since the clock last moved; the clock counts whole seconds
};

}  // namespace engine
