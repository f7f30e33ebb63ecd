/*
 * Checks when timers, updates and actions are called, using a layer that logs the frame number of
 * each call next to the dt it was given. The fixture puts one such layer on the running scene and
 * notes the frame count, so logged frames are counted from the start of the test. Time moves only
 * through frames(n) at 60 frames a second, which turns an interval in seconds into an exact frame:
 * 0.5 s is 30 frames. Pausing, the order within a frame and changes made during a frame are read
 * from the same log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Layer.h"

using namespace engine;

namespace {

// A layer whose member timers log the frame of each call and the dt they were given.
class Clockwork : public Layer {
public:
    static RefPtr<Clockwork> create() {
        auto c = RefPtr<Clockwork>::adopt(new Clockwork());
        c->init();
        return c;
    }
    void tick(float dt) { record("tick", dt); }
    void tock(float dt) { record("tock", dt); }
    void update(float dt) override { record("update", dt); }
    void record(const std::string& what, float dt) {
        // The frame is counted from start, so the first frame a test steps is logged as 1.
        calls.push_back(what + "@" + std::to_string(Director::instance()->frameCount() - start));
        dts.push_back(dt);
    }

    std::vector<std::string> calls;
    std::vector<float> dts;
    // Frame count taken as zero. A second layer copies it from the fixture's layer so that both
    // logs use the same numbering.
    uint64_t start = 0;
};

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clock = Clockwork::create();
        scene->addChild(clock.get());
        // Read after the scene is running, since the base SetUp has already stepped a frame.
        clock->start = director()->frameCount();
    }
    RefPtr<Clockwork> clock;
};

}  // namespace

TEST_F(SchedulerTest, RepeatNMeansNPlusOneCallsThenTheTimerGoes) {
    // 0.1 s is 6 frames, so the first call and its 2 repeats fall on 6, 12 and 18. Running to 40
    // shows that no fourth call comes.
    clock->schedule(&Clockwork::tick, 0.1f, 2);
    frames(40);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@6", "tick@12", "tick@18"}));
    EXPECT_FALSE(clock->isScheduled(&Clockwork::tick));
}

TEST_F(SchedulerTest, DelayComesBeforeTheFirstCallThenTheInterval) {
    // The delay takes the place of the first interval and is not added to it: 60 frames, then 30
    // more for each later call.
    clock->schedule(&Clockwork::tick, 0.5f, kRepeatForever, 1.0f);
    frames(120);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@60", "tick@90", "tick@120"}));
    // dt handed over is the time since the previous call.
    ASSERT_EQ(clock->dts.size(), 3u);
    EXPECT_NEAR(clock->dts[0], 1.0f, 1e-4);
    EXPECT_NEAR(clock->dts[1], 0.5f, 1e-4);
}

TEST_F(SchedulerTest, ScheduleOnceCallsOnceAfterItsDelay) {
    clock->scheduleOnce(&Clockwork::tick, 1.0f);
    frames(200);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@60"}));
}

TEST_F(SchedulerTest, IntervalZeroCallsEveryFrame) {
    clock->schedule(&Clockwork::tick);
    frames(3);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@1", "tick@2", "tick@3"}));
}

TEST_F(SchedulerTest, TimersAndUpdatesRunInTheOrderTheyWereScheduled) {
    clock->schedule(&Clockwork::tock);
    clock->scheduleUpdate();
    clock->schedule(&Clockwork::tick);
    frames(1);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tock@1", "update@1", "tick@1"}));
}

TEST_F(SchedulerTest, SchedulingAgainOnlyChangesTheInterval) {
    clock->schedule(&Clockwork::tick, 0.5f, 1);
    frames(10);
    // The 10 frames already waited count towards the new interval, and the repeat count stays.
    clock->schedule(&Clockwork::tick, 0.25f, kRepeatForever);
    // 0.25 s is 15 frames. With 10 already waited the first call comes at 15, not 25, and the kept
    // repeat count of 1 ends the timer at 30 despite kRepeatForever.
    frames(100);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@15", "tick@30"}));
}

TEST_F(SchedulerTest, UnschedulingDuringAFrameTakesEffectAtOnce) {
    auto other = Clockwork::create();
    scene->addChild(other.get());
    other->start = clock->start;
    // Scheduled before the other layer's timer, so it runs first in frame 1 and must stop a call
    // that was due later in that same frame.
    clock->schedule("stopper", [&](float) { other->unschedule(&Clockwork::tick); });
    other->schedule(&Clockwork::tick);
    frames(3);
    EXPECT_TRUE(other->calls.empty());
}

TEST_F(SchedulerTest, TimerScheduledDuringAFrameStartsInTheNext) {
    clock->schedule(
        "starter", [&](float) { clock->schedule(&Clockwork::tick); }, 0, 0, 0);
    // The starter runs once, in frame 1. The timer it adds has interval zero but must wait for
    // frame 2.
    frames(2);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@2"}));
}

TEST_F(SchedulerTest, PausingANodeHoldsItsTimersAndActionsWhereTheyWere) {
    clock->schedule(&Clockwork::tick, 0.5f);
    clock->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    // After 20 of 30 frames the timer has 10 left, and the move has covered 60 * 20 / 60 = 20.
    frames(20);
    clock->pauseSchedulerAndActions();
    frames(100);
    EXPECT_TRUE(clock->calls.empty());
    EXPECT_NEAR(clock->positionX(), 20, 1e-3);
    clock->resumeSchedulerAndActions();
    // The 100 paused frames count for neither, so the timer fires at 20 + 100 + 10 = 130 and the
    // move goes on from 20 to 30.
    frames(10);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@130"}));
    EXPECT_NEAR(clock->positionX(), 30, 1e-3);
}

TEST_F(SchedulerTest, PausingANodeLeavesItsChildrenRunning) {
    auto child = Clockwork::create();
    clock->addChild(child.get());
    child->start = clock->start;
    child->schedule(&Clockwork::tick);
    // The pause applies to this node alone, so code that wants a whole subtree to stop must pause
    // the children too.
    clock->pauseSchedulerAndActions();
    frames(2);
    EXPECT_EQ(child->calls.size(), 2u);
}

TEST_F(SchedulerTest, OffTheStageTimersWaitAndCleanupDropsThem) {
    auto loose = Clockwork::create();
    loose->start = clock->start;
    loose->schedule(&Clockwork::tick);
    frames(2);
    EXPECT_TRUE(loose->calls.empty()) << "not running yet";
    // Entering the stage wakes the waiting timer. Two frames have passed, so its first call is in
    // frame 3, with none made up for the time before.
    scene->addChild(loose.get());
    frames(1);
    EXPECT_EQ(loose->calls, (std::vector<std::string>{"tick@3"}));
    loose->removeFromParent();
    EXPECT_FALSE(loose->isScheduled(&Clockwork::tick));
}

TEST_F(SchedulerTest, DirectorPauseStopsEveryTimerButNotTheClock) {
    clock->schedule(&Clockwork::tick);
    director()->pause();
    // These 5 frames still raise the frame count though no timer is called, which is why the one
    // call is logged as 6.
    frames(5);
    director()->resume();
    frames(1);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"tick@6"}));
}

TEST_F(SchedulerTest, AFrameRunsTimersBeforeActions) {
    std::vector<std::string> order;
    // The 0.015 s delay is shorter than a frame of about 0.0167 s, so the sequence completes once
    // in each of the two frames. The action is started before the timer, so the expected order
    // cannot come from the order of starting.
    clock->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.015f), CallFunc::create([&] { order.push_back("action"); })})));
    clock->schedule("timer", [&](float) { order.push_back("timer"); });
    frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "action", "timer", "action"}));
}
