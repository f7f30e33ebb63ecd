#include <gtest/gtest.h>

#include <chrono>

#include "FramePacer.h"
#include "engine/backend/sdl/Letterbox.h"

namespace {

using namespace std::chrono_literals;

// The window steps the game by one fixed frame per loop; the pacer only spaces the loops. After a
// 200 ms stall it must neither run the missed frames back to back (the game would jump) nor drift:
// game time stays frames / 60 and the cadence resumes at once.
TEST(FramePacer, AStallIsNotCaughtUpAndGameTimeStaysFramesOverSixty) {
    const auto interval =
        std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    FramePacer pacer(interval);
    FramePacer::Clock::time_point now{};
    pacer.restart(now);
    int frames = 0;
    double gameSeconds = 0;
    int framesWithoutWaitAfterStall = 0;
    bool stalled = false;
    for (int loop = 0; loop < 120; ++loop) {
        gameSeconds += 1.0 / 60;  // what the loop hands the director, whatever the wall does
        ++frames;
        now += 2ms;  // the frame's own work
        if (loop == 30) {
            now += 200ms;
            stalled = true;
        }
        const auto next = pacer.frameShown(now);
        if (stalled && next <= now) {
            ++framesWithoutWaitAfterStall;
        }
        if (next > now) {
            now = next;
        }
    }
    EXPECT_EQ(frames, 120);
    EXPECT_NEAR(gameSeconds, frames / 60.0, 1e-9);
    EXPECT_LE(framesWithoutWaitAfterStall, 1);
}

TEST(FramePacer, KeepsTheCadenceWhenFramesAreOnTime) {
    const auto interval = 16ms;
    FramePacer pacer(interval);
    FramePacer::Clock::time_point now{};
    pacer.restart(now);
    for (int i = 1; i <= 10; ++i) {
        now += 1ms;
        EXPECT_EQ(pacer.frameShown(now), FramePacer::Clock::time_point{} + interval * i);
        now = FramePacer::Clock::time_point{} + interval * i;
    }
}

struct LetterboxCase {
    float outerWide, outerHigh;
    float x, y, wide, high, scale;
};

TEST(Letterbox, FitsTheFrameCentredWithBarsOnTheSidesThatDoNotFit) {
    const LetterboxCase cases[] = {
        {450, 900, 0, 0, 450, 900, 1},          // the window as started
        {900, 900, 225, 0, 450, 900, 1},        // wider: bars left and right
        {450, 1800, 0, 450, 450, 900, 1},       // taller: bars above and below
        {1920, 1080, 690, 0, 540, 1080, 1.2f},  // full screen on a landscape display
        {900, 1800, 0, 0, 900, 1800, 2},        // a high-density display: twice the pixels
    };
    for (const LetterboxCase& c : cases) {
        const engine::Letterbox box = engine::Letterbox::fit(c.outerWide, c.outerHigh, 450, 900);
        EXPECT_FLOAT_EQ(box.x, c.x) << c.outerWide << "x" << c.outerHigh;
        EXPECT_FLOAT_EQ(box.y, c.y) << c.outerWide << "x" << c.outerHigh;
        EXPECT_FLOAT_EQ(box.wide, c.wide);
        EXPECT_FLOAT_EQ(box.high, c.high);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
    }
}

TEST(Letterbox, MapsTheMouseThroughTheSameScaling) {
    // The pause button of a 450x900 frame sits at (0.07w, 0.96h) = (31.5, 864) points; in a full
    // screen 1920x1080 window it is drawn at x 690 + 31.5 * 1.2, y (900 - 864) * 1.2.
    const engine::Letterbox box = engine::Letterbox::fit(1920, 1080, 450, 900);
    float x = 0;
    float y = 0;
    box.toDesign(690 + 31.5f * 1.2f, 36 * 1.2f, &x, &y);
    EXPECT_NEAR(x, 31.5f, 1e-3);
    EXPECT_NEAR(y, 864, 1e-3);
    EXPECT_TRUE(box.contains(700, 10));
    EXPECT_FALSE(box.contains(100, 500));  // on the left bar
    box.toDesign(0, 2000, &x, &y);         // a drag that left the picture stays on its edge
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
}

}  // namespace
