/*
 * Checks where dialog frames, buttons and single nodes end up on windows of two heights, using the
 * sizes of the real pictures. Each test sets its window first, because the expected points are
 * fractions of that window or of a frame. DialogFit adds a frame either directly or inside a
 * scaled holder, and must give it back from both. Dialog builds the button menu and places nodes.
 * Null frames, nodes and parents and a picture that is not in the pack are passed in as well, and
 * must add nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Dialog.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"
#include "progression/DialogFit.h"

namespace {

// The headless engine with the real pack, on a window 640 points wide and `height` high.
class DialogLayoutTest : public ::testing::Test {
protected:
    // The window is left to each test, since the cases need different heights; the engine must
    // exist before a test calls window().
    void SetUp() override { platform = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR); }
    void TearDown() override { platform.reset(); }

    // Frame and design resolution get the same size, so NoBorder scales by 1 and fractions turn
    // straight into points: 0.5 of a height of 960 is 480.
    static void window(float height) {
        engine::View::shared()->setFrameSize(640, height);
        engine::View::shared()->setDesignResolutionSize(640, height, engine::ResolutionPolicy::NoBorder);
        engine::Director::instance()->setContentScaleFactor(1);
    }

    std::unique_ptr<engine::HeadlessPlatform> platform;
};

// A frame keeps its size while half its height plus the margin fits between its centre and both
// window edges. Otherwise the nearer edge decides the scale. At 0.54 of 960 the centre is 518.4,
// with 441.6 above it; less 8 that is 433.6, and 433.6 / 500 = 0.8672. At 0.2 the centre is 192,
// so the bottom edge decides: (192 - 8) / 420.
TEST_F(DialogLayoutTest, AFrameIsShrunkOnlyWhereItWouldRunOffTheWindow) {
    const struct {
        float windowHeight;
        const char* picture;  // 600 points wide; 1000 high (01), 840 (02) or 600 (03)
        float centre;         // fraction of the window's height
        float scale;          // 1: added directly, with no holder
    } cases[] = {
        {1280, "daialog_frame_01.png", 0.54f, 1},           // the game menu on a tall phone
        {960, "daialog_frame_01.png", 0.54f, 0.8672f},      // ... on a short one: 8 points below the top
        {960, "daialog_frame_02.png", 0.55f, 1},            // the refill dialog and the results fit
        {960, "daialog_frame_03.png", 0.5f, 1},             // the shop menu fits
        {960, "daialog_frame_02.png", 0.2f, 184.0f / 420},  // low on the window: 8 points above the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " on " + std::to_string(c.windowHeight));
        window(c.windowHeight);
        auto parent = engine::Node::create();
        engine::RefPtr<engine::Sprite> frame = Dialog::createPicture(c.picture);
        ASSERT_TRUE(frame);
        const engine::Vec2 at{320, c.centre * c.windowHeight};
        engine::Node* shown = DialogFit::addOnScreen(parent.get(), frame.get(), at, 7);

        ASSERT_EQ(parent->children().size(), 1u);
        EXPECT_EQ(parent->children().front(), shown);
        // The tag must sit on the node the parent holds, be it holder or frame, or a lookup by tag
        // would miss a shrunk dialog.
        EXPECT_EQ(shown->tag(), 7);
        EXPECT_EQ(DialogFit::frameIn(shown), frame.get());
        EXPECT_EQ(shown == frame.get(), c.scale == 1);
        EXPECT_FLOAT_EQ(shown->scaleY(), c.scale);
        EXPECT_FLOAT_EQ(shown->positionX(), at.x);
        EXPECT_FLOAT_EQ(shown->positionY(), at.y);
        // contentSize leaves the scale out, so it is multiplied in here. The 0.01 allows for float
        // rounding where a shrunk frame just reaches the margin.
        const float half = 0.5f * frame->contentSize().height * c.scale;
        EXPECT_LE(at.y + half, c.windowHeight - DialogFit::kMargin + 0.01f);
        EXPECT_GE(at.y - half, DialogFit::kMargin - 0.01f);
    }
}

TEST_F(DialogLayoutTest, NothingIsAddedForAMissingFrameOrParent) {
    window(960);
    auto parent = engine::Node::create();
    engine::RefPtr<engine::Sprite> frame = Dialog::createPicture("daialog_frame_01.png");
    // A null frame or a null parent gives null back, and the valid parent stays empty.
    EXPECT_EQ(DialogFit::addOnScreen(parent.get(), nullptr, {320, 480}), nullptr);
    EXPECT_EQ(DialogFit::addOnScreen(nullptr, frame.get(), {320, 480}), nullptr);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_EQ(DialogFit::frameIn(nullptr), nullptr);
}

TEST_F(DialogLayoutTest, ButtonsArePlacedInTheFrameAndAMissingPictureIsLeftOut) {
    window(1280);
    engine::RefPtr<engine::Sprite> frame = Dialog::createPicture("daialog_frame_03.png");
    ASSERT_TRUE(frame);
    std::vector<std::string> pressed;
    engine::Menu* menu = Dialog::addButtons(
        frame.get(),
        {
            {"button_yes.png", 0.25f, 0.2f, [&](engine::Ref*) { pressed.push_back("yes"); }, 13},
            {"no_such_button.png", 0.5f, 0.5f, [&](engine::Ref*) { pressed.push_back("missing"); }},
            {"button_no.png", 0.75f, 0.2f, [&](engine::Ref*) { pressed.push_back("no"); }},
        },
        4, 2);

    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(frame->getChildByTag(2), menu);
    EXPECT_EQ(menu->zOrder(), 4);
    EXPECT_FLOAT_EQ(menu->positionX(), 0);
    EXPECT_FLOAT_EQ(menu->positionY(), 0);
    // Three entries make two items: the missing picture takes no slot, so "no" is child 1 although
    // it was entry 2.
    ASSERT_EQ(menu->children().size(), 2u);
    // With the menu at the frame's origin, item positions are points of the frame. The entry that
    // names no tag ends up with kInvalidTag.
    const struct {
        int tag;
        float x, y;  // 0.25 / 0.75 of 600 wide, 0.2 of 600 high
        const char* name;
    } expected[] = {{13, 150, 120, "yes"}, {engine::kInvalidTag, 450, 120, "no"}};
    for (size_t i = 0; i < 2; ++i) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->children()[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->tag(), expected[i].tag);
        EXPECT_FLOAT_EQ(item->positionX(), expected[i].x);
        EXPECT_FLOAT_EQ(item->positionY(), expected[i].y);
        item->activate();
        EXPECT_EQ(pressed.back(), expected[i].name);
    }
}

// A node added at fractions of its parent: placed, given the z-order, and the tag when one is
// given (else the node keeps its own); on a layer the fractions are the window's.
TEST_F(DialogLayoutTest, ANodeAddedAtFractionsOfItsParentKeepsOrTakesItsTag) {
    window(960);
    auto layer = engine::Layer::create();
    auto tagged = engine::Node::create();
    tagged->setTag(5);
    Dialog::addAt(layer.get(), tagged.get(), 0.25f, 0.5f, 3);
    auto retagged = engine::Node::create();
    retagged->setTag(5);
    Dialog::addAt(layer.get(), retagged.get(), 0.9f, 0.1f, 1, 8);
    // A null node or a null parent is ignored, which the child count of 2 below confirms.
    Dialog::addAt(layer.get(), nullptr, 0.5f, 0.5f);
    Dialog::addAt(nullptr, engine::Node::create().get(), 0.5f, 0.5f);

    ASSERT_EQ(layer->children().size(), 2u);
    EXPECT_EQ(layer->getChildByTag(5), tagged.get());
    EXPECT_EQ(layer->getChildByTag(8), retagged.get());
    EXPECT_EQ(tagged->zOrder(), 3);
    EXPECT_EQ(retagged->zOrder(), 1);
    // On the 640 x 960 window: 0.25 * 640 = 160, 0.5 * 960 = 480, 0.9 * 640 = 576 and 0.1 * 960 =
    // 96.
    EXPECT_FLOAT_EQ(tagged->positionX(), 160);
    EXPECT_FLOAT_EQ(tagged->positionY(), 480);
    EXPECT_FLOAT_EQ(retagged->positionX(), 576);
    EXPECT_FLOAT_EQ(retagged->positionY(), 96);
}

}  // namespace
