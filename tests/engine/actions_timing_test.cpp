/*
 * Checks in which frame an action ends or calls back, by stepping the director in fixed frames of
 * 1/60 s and counting them. The fixture puts one node on the scene; a test gives it actions,
 * advances frames and compares the node's state or the recorded frame numbers with values worked
 * out by hand. Recorded numbers are differences from the director's frame count, so a test saves
 * that count before it steps. Callbacks write into locals by reference, so those locals have to
 * outlive the stepping.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core_fixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Node.h"
#include "engine/core/WeakRef.h"

using namespace engine;

namespace {

// A node on the stage plus a log of the frame numbers in which callbacks fired.
class ActionTimingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node.get());
    }

    // Runs frames one by one until `done` or `limit`; returns the frame (1-based) it became true.
    template <class Pred>
    int frameWhen(Pred done, int limit = 1000) {
        // The predicate is asked only after a step, so a condition that held from the start still
        // gives 1. A result of -1 means the limit passed without it.
        for (int frame = 1; frame <= limit; ++frame) {
            director()->stepFrame(kFrame);
            if (done()) {
                return frame;
            }
        }
        return -1;
    }

    RefPtr<FiniteTimeAction> mark(int& at) {
        // `start` is read when the callback fires, not when it is made. An `at` still 0 afterwards
        // means the callback never ran.
        return CallFunc::create([this, &at] { at = static_cast<int>(director()->frameCount() - start); });
    }

    RefPtr<Node> node;
    uint64_t start = 0;
};

}  // namespace

TEST_F(ActionTimingTest, IntervalFinishesInTheFrameItsTimeIsReached) {
    // 24 frames of 1/60 s sum to 0.4 only within float rounding; the action must not need a 25th.
    node->runAction(MoveBy::create(0.4f, Vec2{240, 0}));
    const int frame = frameWhen([&] { return node->numberOfRunningActions() == 0; });
    EXPECT_EQ(frame, 24);
    EXPECT_FLOAT_EQ(node->positionX(), 240);
}

TEST_F(ActionTimingTest, FirstStepAddsAWholeFrame) {
    node->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    frames(1);
    EXPECT_NEAR(node->positionX(), 1.0f, 1e-4);
}

TEST_F(ActionTimingTest, SequenceHandsLeftoverTimeToTheNextPart) {
    // 0.025 ends 0.0083 s into frame 2; that remainder counts for the second 0.025, which then
    // ends in frame 3 rather than 4.
    int at = 0;
    start = director()->frameCount();
    node->runAction(Sequence::create({DelayTime::create(0.025f), DelayTime::create(0.025f), mark(at)}));
    // One frame more than needed, so a late callback would record 4 instead of just leaving 0.
    frames(4);
    EXPECT_EQ(at, 3);
}

TEST_F(ActionTimingTest, InstantPartsRunInTheFrameTheSequenceReachesThem) {
    int first = 0, second = 0, third = 0;
    start = director()->frameCount();
    node->runAction(Sequence::create({mark(first), DelayTime::create(0.1f), mark(second), mark(third)}));
    frames(10);
    EXPECT_EQ(first, 1);
    // 0.1 s is 6 frames, and both callbacks behind the delay share that frame: an instant action
    // takes no frame of its own.
    EXPECT_EQ(second, 6);
    EXPECT_EQ(third, 6);
}

TEST_F(ActionTimingTest, SpawnLastsAsLongAsItsLongestPart) {
    int at = 0;
    start = director()->frameCount();
    node->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.1f, Vec2{10, 0}), MoveBy::create(0.2f, Vec2{0, 20})}), mark(at)}));
    frames(30);
    // The longer part lasts 0.2 s, which is 12 frames. The shorter move is over at frame 6 and
    // must keep x at 10 until the end.
    EXPECT_EQ(at, 12);
    EXPECT_FLOAT_EQ(node->positionX(), 10);
    EXPECT_FLOAT_EQ(node->positionY(), 20);
}

TEST_F(ActionTimingTest, RepeatRunsItsActionNTimesBackToBack) {
    std::vector<int> calls;
    start = director()->frameCount();
    auto tick =
        CallFunc::create([&] { calls.push_back(static_cast<int>(director()->frameCount() - start)); });
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), tick}), 3));
    frames(40);
    // Each pass is 6 frames long. Stepping on to frame 40 would expose a fourth call at 24.
    EXPECT_EQ(calls, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, EndlessRepeatNeverEndsNorLetsASequenceGoOn) {
    int ticks = 0;
    bool after = false;
    auto forever = Repeat::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; })}), kRepeatForever);
    node->runAction(Sequence::create({forever, CallFunc::create([&] { after = true; })}));
    node->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2{1, 0})));
    frames(600);
    // 600 frames are 10 s, or 100 passes of 0.1 s.
    EXPECT_EQ(ticks, 100);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    // 10 s hold 20 passes of 0.5 s, and each moves 1 further from where the last one stopped.
    EXPECT_NEAR(node->positionX(), 20, 1e-3);
}

TEST_F(ActionTimingTest, CountdownCallbackComesInTheFrameTheNumeralIsRemoved) {
    // The continue countdown's last numeral: delay 2, the numeral's own 1 s (ending in remove
    // self), then the callback and another remove self. 3 s = frame 180.
    auto numeral = Node::create();
    scene->addChild(numeral.get());
    WeakRef<Node> weak(numeral.get());
    auto num3 =
        Sequence::create({DelayTime::create(0.5f), ScaleTo::create(0.1f, 1.0f), DelayTime::create(0.3f),
                          ScaleTo::create(0.1f, 0.0f), RemoveSelf::create()});
    int calledAt = 0;
    bool goneWhenCalled = false;
    start = director()->frameCount();
    numeral->runAction(Sequence::create({DelayTime::create(2.0f), num3, CallFunc::create([&] {
                                             calledAt = static_cast<int>(director()->frameCount() - start);
                                             // The numeral must be detached but still alive here:
                                             // the sequence has to go on after its node left the
                                             // scene.
                                             goneWhenCalled = weak && weak->parent() == nullptr;
                                         }),
                                         RemoveSelf::create()}));
    // Drops the test's own reference, so that leaving the scene can destroy the node and `weak`
    // can show it.
    numeral.reset();
    frames(179);
    EXPECT_EQ(calledAt, 0);
    EXPECT_TRUE(weak && weak->parent() == scene.get());
    frames(1);
    EXPECT_EQ(calledAt, 180);
    EXPECT_TRUE(goneWhenCalled);
    EXPECT_FALSE(weak);
}

TEST_F(ActionTimingTest, ActionRunDuringAFrameStartsInTheNext) {
    // Run from a timer (timers go before actions in a frame): its first step is the next frame's.
    auto mover = Node::create();
    scene->addChild(mover.get());
    node->schedule(
        "launch",
        [&](float) {
            mover->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
        },
        0, 0, 0);
    frames(1);
    EXPECT_FLOAT_EQ(mover->positionX(), 0);
    frames(1);
    EXPECT_NEAR(mover->positionX(), 1.0f, 1e-4);
}

TEST_F(ActionTimingTest, StopByTagFindsTheTaggedAction) {
    auto move = MoveBy::create(1.0f, Vec2{60, 0});
    move->setTag(7);
    node->runAction(move);
    node->runAction(DelayTime::create(1.0f));
    EXPECT_EQ(node->getActionByTag(7), move.get());
    frames(30);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(30);
    // 30 frames at 1 pixel each; the 30 after the stop must add nothing.
    EXPECT_NEAR(node->positionX(), 30, 1e-3);
}
