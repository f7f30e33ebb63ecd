/*
 * Tests the easing curves in two ways. A table of cases feeds one progress value straight into
 * ease() and compares the result with the formula. After that, eased actions run on a node in a
 * scene, frame by frame at 60 per second, to show that the wrapped action follows the curve, ends
 * exactly on its target and lets a sequence go on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core_fixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

struct EaseCase {
    // Becomes part of the test's name through caseName, so it must be unique in the table and made
    // of letters, digits or underscores.
    std::string name;
    std::function<RefPtr<ActionEase>(RefPtr<ActionInterval>)> make;
    float t;
    double expected;
};

std::string caseName(const ::testing::TestParamInfo<EaseCase>& info) {
    return info.param.name;
}

class EasingCurve : public ::testing::TestWithParam<EaseCase> {};

}  // namespace

TEST_P(EasingCurve, MapsProgressByItsFormula) {
    const EaseCase& c = GetParam();
    // The wrapped action plays no part here, as ease() is called directly; a delay merely gives
    // the easing something to hold.
    auto ease = c.make(DelayTime::create(1));
    EXPECT_NEAR(ease->ease(c.t), c.expected, 1e-5);
}

// Some values worked out: in-out at rate 2 gives 0.5 · (2 · 0.25)² = 0.125, in at rate 3 gives
// 0.5³ = 0.125, and out at rate 2 gives the square root of 0.25. The back curves leave the range 0
// to 1 on the way.
INSTANTIATE_TEST_SUITE_P(
    Table, EasingCurve,
    ::testing::Values(
        EaseCase{"InOutRate2Quarter", [](auto a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125},
        EaseCase{"InOutRate2ThreeQuarters", [](auto a) { return EaseInOut::create(a, 2); }, 0.75f, 0.875},
        EaseCase{"InOutRate2Half", [](auto a) { return EaseInOut::create(a, 2); }, 0.5f, 0.5},
        EaseCase{"InRate2", [](auto a) { return EaseIn::create(a, 2); }, 0.5f, 0.25},
        EaseCase{"InRate3", [](auto a) { return EaseIn::create(a, 3); }, 0.5f, 0.125},
        EaseCase{"OutRate2", [](auto a) { return EaseOut::create(a, 2); }, 0.25f, 0.5},
        EaseCase{"OutRate1IsLinear", [](auto a) { return EaseOut::create(a, 1); }, 0.3f, 0.3},
        EaseCase{"BackInDipsBelowZero", [](auto a) { return EaseBackIn::create(a); }, 0.5f, -0.0876975},
        EaseCase{"BackOutOvershoots", [](auto a) { return EaseBackOut::create(a); }, 0.5f, 1.0876975},
        EaseCase{"BackOutEndsAtOne", [](auto a) { return EaseBackOut::create(a); }, 1.0f, 1.0}),
    caseName);

using EasedActionTest = EngineTest;

TEST_F(EasedActionTest, EasedScaleFollowsTheCurveAndEndsExactly) {
    // The popup: scale 0 → 1 over 0.4 s, back-out. Half way (12 frames) it has overshot.
    auto node = Node::create();
    scene->addChild(node.get());
    node->setScale(0);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.4f, 1.0f)));
    frames(12);
    EXPECT_NEAR(node->scale(), 1.0876975, 1e-4);
    frames(12);
    EXPECT_FLOAT_EQ(node->scale(), 1.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(EasedActionTest, EasedMoveInsideASequenceStillHandsOnItsEnd) {
    auto node = Node::create();
    scene->addChild(node.get());
    bool called = false;
    node->runAction(Sequence::create({EaseInOut::create(MoveBy::create(0.4f, Vec2{100, 0}), 2),
                                      CallFunc::create([&] { called = true; })}));
    frames(6);
    // Six of 24 frames are a quarter of the time, which the curve maps to 0.125 of the 100 points.
    EXPECT_NEAR(node->positionX(), 12.5, 1e-3);
    frames(17);
    // After 23 frames the move is one frame short of its end. The 24th must both finish it and run
    // the callback, with no idle frame in between.
    EXPECT_FALSE(called);
    frames(1);
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(node->positionX(), 100);
}
