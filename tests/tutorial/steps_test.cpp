/*
 * Tests single steps of the tutorial's script without playing up to them. After start(), a test
 * sets the step counters to the place the script would have reached, calls the section_ method it
 * is about, and lets frames or taps carry it on. What is checked is the state the step leaves
 * behind: the counters, the robots, the hints and the message window. The last two tests look only
 * at how the window is placed and drawn.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

namespace {

std::string frameOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite != nullptr ? sprite->frameName() : std::string();
}

// True if either the balloon or its text is visible, so expecting false demands that both are
// hidden. The tags are read from the layer itself.
bool balloonShown(TutorialLayer* layer) {
    engine::Node* balloon = layer->getChildByTag(layer->tags().balloon.tag);
    engine::Node* text = layer->getChildByTag(layer->tags().balloonText.tag);
    return (balloon != nullptr && balloon->isVisible()) || (text != nullptr && text->isVisible());
}

TEST_F(TutorialTest, TheBigLessonsBossMovesThroughThePauseAndNoMovePilesUp) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    layer->section_08_03();
    // One second and a frame, enough for section_08_03 to hand over to the next section.
    frames(61);
    // section_08_04 has paused the robots and points at 1021.
    ASSERT_TRUE(layer->tapEnabled);
    auto* boss = dynamic_cast<EnemySprite*>(layer->enemyLayer->getChildByTag(kEnemy61));
    ASSERT_NE(boss, nullptr);
    // This robot shows that the pause is in force, here and again after the minute below, while
    // the boss goes on moving.
    auto* robot = layer->enemyLayer->getChildByTag(kEnemy21);
    ASSERT_NE(robot, nullptr);
    ASSERT_TRUE(robot->isSchedulerPaused());

    // Every 2.7 s it goes down to 0.4h, waits and comes back to 0.6h.
    float lowest = boss->positionY();
    size_t mostMoves = 0;
    // A minute holds about 22 rounds of 2.7 s, so moves added faster than they finish would show
    // as a growing count. Both extremes are taken on every frame, because the end state alone
    // could miss them.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        frames(1);
        lowest = std::min(lowest, boss->positionY());
        mostMoves = std::max(mostMoves, boss->numberOfRunningActions());
    }
    // 0.4 of 1280 is 512 points. The count of exactly 1 says that the boss did move, but never
    // with two moves at once.
    EXPECT_NEAR(lowest, 0.4f * kH, 1);
    EXPECT_EQ(mostMoves, 1u);
    EXPECT_FLOAT_EQ(boss->positionX(), 0.7f * kW);
    EXPECT_TRUE(robot->isSchedulerPaused());
}

TEST_F(TutorialTest, TheBigLessonsBossHeldByAFreezeGetsNoMoreMoves) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    layer->section_08_03();
    frames(61);
    auto* boss = layer->enemyLayer->getChildByTag(kEnemy61);
    ASSERT_NE(boss, nullptr);
    // A held node does not get on with its actions, so a move once begun cannot finish and each
    // further one would stay on top of it.
    boss->pauseSchedulerAndActions();
    // Calls the timer's method directly, 22 times for about a minute of rounds, so it runs even
    // though the boss is held.
    for (int tick = 0; tick < 22; ++tick) {
        layer->kEnemy61Action(2.7f);
    }
    // Zero is allowed too, since the boss may have been between two moves when it was held.
    EXPECT_LE(boss->numberOfRunningActions(), 1u);
}

TEST_F(TutorialTest, TheRemoteLessonEndsWithoutATapHintOnAGreyedPanel) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    layer->tapScreenEnd();
    layer->skillLessonStep = 9;
    layer->section_10_02();
    // The tray icons have consecutive tags, so the fourth after the first is the one for kBomb04.
    engine::Node* icon = layer->getChildByTag(layer->tags().firstTrayIcon.tag + 4);
    ASSERT_NE(icon, nullptr);
    tap(icon->positionX(), icon->positionY());
    ASSERT_EQ(layer->selectedBomb, kBomb04);
    // 0.3 s to section_10_03, 2.0 s more to section_10_04.
    frames(140);
    ASSERT_EQ(layer->remoteLessonStep, 5);
    // The positions are copied first because the taps can take robots out of the list, which must
    // not change while it is walked.
    std::vector<engine::Vec2> robots;
    for (engine::Node* enemy : layer->enemyLayer->children()) {
        robots.push_back(enemy->position());
    }
    ASSERT_EQ(robots.size(), 3u);
    for (const engine::Vec2& at : robots) {
        tap(at.x, at.y);
        frames(1);
    }

    EXPECT_EQ(layer->remoteLessonStep, 6);
    // One remote bomb for each of the three robots: 5 - 3 = 2.
    EXPECT_EQ(layer->remoteCount, 2);
    EXPECT_FALSE(layer->tapIcon->isVisible());
    EXPECT_FALSE(balloonShown(layer));
    EXPECT_EQ(frameOf(layer->getChildByTag(204)), "item_panel_none.png");
    // The selection is left alone.
    EXPECT_EQ(layer->selectedBomb, kBomb04);
    EXPECT_EQ(layer->messageText->string(), "爽快！\n確実に倒せるよね！");
    // The tap it waits for still moves it on.
    tap(0.5f * kW, 0.5f * kH);
    EXPECT_EQ(layer->remoteLessonStep, 7);
}

TEST_F(TutorialTest, HeroineTwosEntranceSetsTheSkillLessonBackToOneAndTakesNoTap) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    // Starts from 2, so that the 1 found later must have been set by the entrance.
    layer->skillLessonStep = 2;
    layer->tapEnabled = false;
    layer->section_06_01();
    // 1 s, the 1 s cross-fade and 1 s more.
    frames(185);
    EXPECT_EQ(layer->chara, 1);
    EXPECT_EQ(layer->skillLessonStep, 1);
    // Touches are off until the skill is used: a tap does not start heroine 2's entrance again.
    tap(0.5f * kW, 0.5f * kH);
    // A second entrance begun by the tap would have had a second to show itself.
    frames(60);
    EXPECT_EQ(layer->skillLessonStep, 1);
    EXPECT_EQ(layer->girl, layer->secondGirl);
}

TEST_F(TutorialTest, TheUfoStepEmptiesTheWindowAndLeavesItShown) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    // Puts a text in the window first; otherwise an empty one at the end would prove nothing.
    layer->showWindow("爆風で５コンボすると\nアイテム爆弾がもらえるよ！");
    layer->windowCloseStep = 1;
    layer->section_04_01();
    EXPECT_TRUE(layer->messageWindow->isVisible());
    EXPECT_EQ(layer->messageText->string(), "");
    EXPECT_EQ(layer->windowCloseStep, 2);
}

// On both window heights the game is played at, the quit button stays clear of the window.
TEST_F(TutorialTest, TheQuitButtonLeavesTheMessageWindowsCornerFree) {
    for (float height : {1280.0f, 960.0f}) {
        // The size is set before start(), so that the scene is built for this height.
        engine::View::shared()->setFrameSize(kW, height);
        engine::View::shared()->setDesignResolutionSize(kW, height, engine::ResolutionPolicy::NoBorder);
        TutorialLayer* layer = start();
        // The two boxes are compared only once the window is known to be on show.
        ASSERT_TRUE(layer->messageWindow->isVisible());
        engine::Node* quit = layer->pauseMenu->children().front();
        const engine::Rect button = quit->boundingBox();
        const engine::Rect window = layer->messageWindow->boundingBox();
        EXPECT_FALSE(button.intersectsRect(window)) << "window height " << height;
    }
}

TEST_F(TutorialTest, TheMessageWindowIsDrawnAsItsPictureIs) {
    TutorialLayer* layer = start();
    // 255 is fully opaque: the window is not faded.
    EXPECT_EQ(layer->messageWindow->opacity(), 255);
}

}  // namespace
