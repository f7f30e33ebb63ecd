/*
 * Checks the battle's course outside of items and skills: the delay before play, the hardware
 * keys, the stage changes and the defaults of a new scene. Tests of the delay use open(), which
 * returns a battle that is not yet playing; the others that need a running battle use start().
 * Stage changes are forced by setting the beaten count just below a threshold and beating one more
 * enemy.
 */
#include "BattleFixture.h"
#include "engine/core/KeypadDispatcher.h"

namespace {

class LifecycleTest : public BattleTest {};

TEST_F(LifecycleTest, PlayStartsOneSecondAfterTheSceneIsShown) {
    GameScene* layer = open();
    EXPECT_FALSE(layer->playing);
    EXPECT_EQ(layer->enemyLayer, nullptr);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls[0].method, "sendAppView");
    // The scene runs (and its transition ends) at once, at time 0.
    while (!layer->playing && director()->totalTime() < 2) {
        frames(1);
    }
    // The tolerance is a tenth of a frame, so starting even one frame early or late fails.
    EXPECT_NEAR(director()->totalTime(), 1.0, 0.1 / 60);
    EXPECT_EQ(layer->treasureCount, 5);
    EXPECT_EQ(layer->combo, 1);
    EXPECT_EQ(layer->bombSpeed, 1200);
    EXPECT_TRUE(layer->pauseMenu->isVisible());
    EXPECT_EQ(effectsStartingWith("voice_scene_01_01.mp3"), 1);
}

TEST_F(LifecycleTest, ATouchBeforeTheStartDoesNothing) {
    GameScene* layer = open();
    // Half a second in, play is still half a second away.
    frames(30);
    down(layer->girl->positionX(), layer->girl->positionY());
    EXPECT_EQ(director()->touchDispatcher().claimer(), nullptr);
    up(0.5f * kW, 0.8f * kH);
    // The bomb layer does not exist before play starts, so a throw at this point would have
    // nowhere to put its bomb.
    EXPECT_EQ(layer->bombLayer, nullptr);
}

TEST_F(LifecycleTest, TheBackKeyOnlyReportsItself) {
    GameScene* layer = start();
    // A bomb in flight shows whether the battle keeps running after the keys.
    throwTo(layer, 0.5f * kW, 0.8f * kH);
    host.calls.clear();
    const engine::Vec2 flying = bombs(layer)[0]->position();

    director()->keypadDispatcher().dispatchBack();
    // The menu key must report nothing, which is why one call is expected after two keys.
    director()->keypadDispatcher().dispatchMenu();

    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "sendEvent");
    const std::vector<HostServices::Arg> args{std::string("GameScene"), std::string("Button"),
                                              std::string("Android-BackKey"), 1};
    EXPECT_EQ(host.calls[0].args, args);
    EXPECT_TRUE(layer->playing);
    EXPECT_EQ(bombs(layer)[0]->position(), flying);
    // The keys themselves do not move the bomb. That it moves in the next frame proves they did
    // not pause the battle either.
    frames(1);
    EXPECT_NE(bombs(layer)[0]->position(), flying);
}

TEST_F(LifecycleTest, StageTwoFadesTheSecondBackgroundInAndStageThreeTheFirst) {
    GameScene* layer = start();
    ASSERT_EQ(layer->background2->opacity(), 0);
    // The next beaten enemy is the sixtieth, which brings stage two.
    layer->beatCount = 59;
    layer->beatEnemyControl(place(layer, kEnemy01, 0.5f * kW, 0.6f * kH));
    EXPECT_EQ(layer->stage, 2);
    EXPECT_EQ(layer->background2->frameName(), "bg_game_02.jpg");
    platform->audio().clearRecords();

    // The fade takes 300 frames, five seconds. Halfway, 255 / 2 is 127.5 for both pictures, and
    // the margin of 3 allows for rounding and a frame's difference.
    frames(150);
    EXPECT_NEAR(layer->background2->opacity(), 127, 3);
    EXPECT_NEAR(layer->background1->opacity(), 128, 3);
    EXPECT_EQ(layer->spawnPause, 10);
    // This makes 301 frames, one past the end of the fade, so what follows the fade has also run.
    frames(151);
    EXPECT_EQ(layer->background2->opacity(), 255);
    EXPECT_EQ(layer->background1->opacity(), 0);
    // The stage voice comes when the fade has finished, and spawning resumes.
    EXPECT_EQ(effectsStartingWith("voice_scene_01_02.mp3"), 1);
    EXPECT_EQ(layer->spawnPause, 0);

    // One more makes 150 and stage three. The first background, now invisible, gets the new
    // picture and fades in, so the two nodes take turns.
    layer->beatCount = 149;
    layer->beatEnemyControl(place(layer, kEnemy01, 0.5f * kW, 0.6f * kH));
    EXPECT_EQ(layer->background1->frameName(), "bg_game_03.jpg");
    frames(301);
    EXPECT_EQ(layer->background1->opacity(), 255);
    EXPECT_EQ(layer->background2->opacity(), 0);
}

TEST_F(LifecycleTest, SceneStartsHeroineOneInModeTwo) {
    auto scene = GameScene::scene();
    ASSERT_EQ(scene->childCount(), 1u);
    auto* layer = dynamic_cast<GameScene*>(scene->children()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->chara, 0);
    EXPECT_EQ(layer->gameMode, 2);
}

}  // namespace
