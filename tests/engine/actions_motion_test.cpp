/*
 * Runs one movement, fade, blink, picture or gauge action at a time on a node in a scene and
 * checks its state after a counted number of frames, at 60 per second. Most checks come in pairs:
 * one part-way, to pin the path, and one at the end, to show that the target is met without drift.
 * Several also look for actions that are still running after the end.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/core/Node.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

class MotionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        // The expected positions below build on this start. It is not the origin, so an action
        // that ignores where the node stands shows up.
        node->setPosition(100, 200);
        scene->addChild(node.get());
    }
    RefPtr<Node> node;
};

}  // namespace

TEST_F(MotionTest, JumpByEndsExactlyAtStartPlusOffsetAndPeaksAtItsHeight) {
    node->runAction(JumpBy::create(0.6f, Vec2{30, -60}, 10, 3));
    // The first hop peaks at a sixth of the time (6 frames): y = start + 10 + offset share.
    frames(6);
    // The share of the offset and the height of the hop cancel out here: 200 - 10 + 10 = 200.
    EXPECT_NEAR(node->positionY(), 200 - 60.0f / 6 + 10, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(node->positionX(), 130);
    EXPECT_FLOAT_EQ(node->positionY(), 140);
}

TEST_F(MotionTest, HopInPlaceCombinesWithAMoveInOneSpawn) {
    // An enemy entering: it bobs while it moves; both must show, and it lands on the move's end.
    node->runAction(
        Spawn::create({JumpBy::create(0.5f, Vec2{}, 10, 3), MoveBy::create(0.5f, Vec2{0, -100})}));
    frames(5);  // a third of the way through the first of three hops: lift 4·10·0.5·0.5 = 10
    // Both actions change y in the same frames, so neither may overwrite the other: 200 - 16.7 +
    // 10 is about 193.3.
    EXPECT_NEAR(node->positionY(), 200 - 100.0f / 6 + 10, 1e-3);
    frames(25);
    EXPECT_FLOAT_EQ(node->positionX(), 100);
    EXPECT_NEAR(node->positionY(), 100, 1e-3);
}

TEST_F(MotionTest, BezierToStartsWhereTheNodeIsAndEndsAtItsEnd) {
    // The config holds two control points and the end. The curve's first point, P0, is the node's
    // own position, (100, 200), which makes the half-way point (87.5, 312.5).
    node->runAction(BezierTo::create(1.0f, BezierConfig{{100, 200}, {0, 400}, {300, 500}}));
    frames(30);
    // B(½) = (P0 + 3·P1 + 3·P2 + P3) / 8.
    EXPECT_NEAR(node->positionX(), (100 + 300 + 0 + 300) / 8.0, 1e-3);
    EXPECT_NEAR(node->positionY(), (200 + 600 + 1200 + 500) / 8.0, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(node->positionX(), 300);
    EXPECT_FLOAT_EQ(node->positionY(), 500);
}

TEST_F(MotionTest, CardinalSplinePassesThroughEachPointAtItsShareOfTime) {
    // Four points make three stretches of 0.3 s, or 18 frames each. The first point is where the
    // node already stands.
    const std::vector<Vec2> points{{100, 200}, {50, 140}, {150, 80}, {100, 30}};
    node->runAction(CardinalSplineTo::create(0.9f, points, 1));
    frames(18);  // a third of the time: the second point
    EXPECT_NEAR(node->positionX(), 50, 1e-2);
    EXPECT_NEAR(node->positionY(), 140, 1e-2);
    frames(18);
    EXPECT_NEAR(node->positionX(), 150, 1e-2);
    EXPECT_NEAR(node->positionY(), 80, 1e-2);
    frames(18);
    EXPECT_FLOAT_EQ(node->positionX(), 100);
    EXPECT_FLOAT_EQ(node->positionY(), 30);
}

TEST_F(MotionTest, PlaceInsideAPathJumpsAndTheMoveAfterStartsThere) {
    node->runAction(Sequence::create({MoveBy::create(0.1f, Vec2{0, -10}), Place::create(Vec2{50, 400}),
                                      MoveTo::create(0.1f, Vec2{50, 300})}));
    frames(6);
    // Place takes no time, so it acts in the same frame in which the first move ends. The second
    // move must then start from the new spot: half way from 400 to 300 is 350.
    EXPECT_EQ(node->position(), (Vec2{50, 400}));
    frames(3);
    EXPECT_NEAR(node->positionY(), 350, 1e-3);
    frames(3);
    EXPECT_EQ(node->position(), (Vec2{50, 300}));
}

TEST_F(MotionTest, FadesIgnoreTheStartingOpacity) {
    node->setOpacity(200);
    node->runAction(FadeIn::create(0.1f));
    frames(1);
    // One of six frames brings a fade from 0 to about 255 / 6 = 42; starting from 200 it would be
    // far above 60.
    EXPECT_LT(node->opacity(), 60) << "fade in starts from 0, not from 200";
    frames(5);
    EXPECT_EQ(node->opacity(), 255);
    node->setOpacity(10);
    node->runAction(FadeOut::create(0.1f));
    frames(1);
    // One frame takes about 42 off 255, which leaves roughly 212; starting from 10 it could not be
    // above 200.
    EXPECT_GT(node->opacity(), 200) << "fade out starts from 255";
    frames(5);
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(MotionTest, BlinkTogglesAndGivesBackTheVisibility) {
    // Two blinks in 1 s take 30 frames each, hidden in the first half and shown in the second.
    // Frame 10 therefore falls in the hidden part and frame 20 in the visible one.
    node->runAction(Blink::create(1.0f, 2));
    frames(10);
    EXPECT_FALSE(node->isVisible());
    frames(10);
    EXPECT_TRUE(node->isVisible());
    frames(40);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(MotionTest, AnimateShowsFrameIFromITimesTheDelay) {
    auto texture = Texture::create("sheet", Image{64, 32, {}});
    auto first = SpriteFrame::create(texture, Rect{0, 0, 32, 32}, false, {}, Size{32, 32}, "a");
    auto second = SpriteFrame::create(texture, Rect{32, 0, 32, 32}, false, {}, Size{32, 32}, "b");
    auto sprite = Sprite::createWithSpriteFrame(first.get());
    scene->addChild(sprite.get());
    // The order is reversed on purpose: the sprite already shows the first picture, so the change
    // to the second proves that the animation sets its opening frame.
    sprite->runAction(Animate::create(SpriteAnimation::create({second, first}, 0.2f)));
    frames(1);
    EXPECT_EQ(sprite->displayFrame(), second.get());
    frames(11);  // 0.2 s: the second picture
    EXPECT_EQ(sprite->displayFrame(), first.get());
    EXPECT_EQ(sprite->frameName(), "a");
    frames(12);
    // The last picture stays after the full 0.4 s; the sprite does not go back to another one.
    EXPECT_EQ(sprite->displayFrame(), first.get());
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(MotionTest, ProgressToFillsAGaugeFromWhereItStands) {
    auto timer = ProgressTimer::create(Sprite::create().get());
    scene->addChild(timer.get());
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(0.5f, 70));
    frames(15);
    // Half way from 20 to 70 is 45; a gauge filled from 0 would stand at 35.
    EXPECT_NEAR(timer->percentage(), 45, 1e-3);
    frames(15);
    EXPECT_FLOAT_EQ(timer->percentage(), 70);
}
