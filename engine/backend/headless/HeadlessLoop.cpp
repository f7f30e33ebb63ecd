/*
 * Steps the director and the wall clock by counted frames, without waiting for real time.
 */
#include "engine/backend/headless/HeadlessLoop.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/ManualClock.h"

namespace engine {

void HeadlessLoop::advanceFrames(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        if (director_.isAnimating()) {
            director_.stepFrame(1.0f / kFramesPerSecond);
        }
        ++frames_;
        // The remainder carries over between calls: 90 frames move the clock by 1 and leave 30.
        if (++framesIntoSecond_ == kFramesPerSecond) {
            framesIntoSecond_ = 0;
            clock_.advance(1);
        }
    }
}

void HeadlessLoop::advanceSeconds(double seconds) {
    if (seconds > 0) {
        advanceFrames(std::llround(seconds * kFramesPerSecond));
    }
}

}  // namespace engine
