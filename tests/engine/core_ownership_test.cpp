/*
 * Pins down who keeps a node alive: its parent, a running action, a scheduled timer, or a sequence
 * in the middle of its step. The tests drop their own strong handle early and go on through a weak
 * reference, so what remains is the engine's hold. A counter raised by the node's destructor tells
 * the moment of release.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Node.h"
#include "engine/core/WeakRef.h"

using namespace engine;

namespace {

// Counts its own destruction, so a test can tell when the engine let go of it.
class Probe : public Node {
public:
    // The counter is borrowed and written from the destructor, so it has to outlive the node.
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

private:
    int* deaths_;
};

}  // namespace

using OwnershipTest = EngineTest;

TEST_F(OwnershipTest, ParentHoldsChildAndRemovalReleasesIt) {
    int deaths = 0;
    auto probe = RefPtr<Probe>::adopt(new Probe(&deaths));
    WeakRef<Probe> weak(probe.get());
    scene->addChild(probe.get());
    // adopt takes over the reference that came with new without adding one, and the parent adds
    // the second.
    EXPECT_EQ(probe->referenceCount(), 2);
    probe.reset();
    EXPECT_EQ(deaths, 0);
    ASSERT_TRUE(weak);
    // The scene's reference is the last one, so the node is destroyed during this call. Afterwards
    // the weak reference reads as null.
    weak->removeFromParent();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(OwnershipTest, RunningActionsAndTimersKeepTheirNodeAlive) {
    int deaths = 0;
    auto probe = RefPtr<Probe>::adopt(new Probe(&deaths));
    WeakRef<Probe> weak(probe.get());
    scene->addChild(probe.get());
    probe->runAction(DelayTime::create(10));
    probe->schedule(
        "tick", [](float) {}, 1.0f);
    // The holders are then taken away one at a time, tree, action, timer, and the node must
    // survive until the third is gone.
    probe.reset();
    // Out of the tree without cleanup: only the action and the timer still hold it.
    weak->removeFromParentAndCleanup(false);
    ASSERT_TRUE(weak);
    weak->stopAllActions();
    ASSERT_TRUE(weak) << "the timer still holds it";
    weak->unscheduleAllSelectors();
    EXPECT_FALSE(weak);
    EXPECT_EQ(deaths, 1);
}

TEST_F(OwnershipTest, RemoveSelfInSequenceStillRunsTheRestInTheSameFrame) {
    int deaths = 0;
    bool called = false;
    bool aliveAtCallback = false;
    auto probe = RefPtr<Probe>::adopt(new Probe(&deaths));
    WeakRef<Probe> weak(probe.get());
    scene->addChild(probe.get());
    probe->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] {
                                           called = true;
                                           aliveAtCallback = deaths == 0;
                                       })}));
    probe.reset();
    // Two frames make about 0.033 s, short of the 0.05 s delay. The third reaches it, and the two
    // instant actions that follow run in that same step.
    frames(2);
    EXPECT_TRUE(weak);
    EXPECT_FALSE(called);
    frames(1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(aliveAtCallback) << "the running sequence holds its node until its step returns";
    EXPECT_FALSE(weak);
    EXPECT_EQ(deaths, 1);
}
