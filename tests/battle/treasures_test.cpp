/*
 * Checks what happens when enemies reach the steal line: treasures vanish, the battle ends, and
 * the thief runs off. Enemies are placed on or near the line and single frames are run, so each
 * steal can be tied to one frame. The treasure icons are children of the scene with tags 100 to
 * 104, and a fleeing thief is a child of the same scene tagged with its kind.
 */
#include "BattleFixture.h"
#include "app/SavedState.h"
#include "engine/core/Scheduler.h"

namespace {

class TreasuresTest : public BattleTest {
protected:
    static int visibleTreasures(GameScene* layer) {
        int n = 0;
        for (int tag = 100; tag < 105; ++tag) {
            engine::Node* icon = layer->getChildByTag(tag);
            n += icon != nullptr && icon->isVisible() ? 1 : 0;
        }
        return n;
    }
    // Tells whether the scene's per-frame update is still scheduled, which ends later than
    // `playing` does.
    static bool stepping(GameScene* layer) {
        return director()->scheduler().isScheduled(layer, engine::Scheduler::updateKey());
    }
};

TEST_F(TreasuresTest, FifthStealEndsTheBattleAndGameOverFollowsASecondLater) {
    GameScene* layer = start();
    // A known stock, so that the value saved at the defeat can be recognised below.
    layer->goldCount = 4;
    for (int i = 0; i < 4; ++i) {
        place(layer, kEnemy01, 0.1f * kW * (i + 3), 0.2f * kH);
        frames(1);
        EXPECT_EQ(layer->treasureCount, 4 - i);
        // Lost from the left.
        EXPECT_FALSE(layer->getChildByTag(100 + i)->isVisible());
        EXPECT_TRUE(layer->getChildByTag(104)->isVisible());
    }
    EXPECT_TRUE(layer->playing);

    // The last treasure goes at y 345.6, higher than the 256 used before, and still within one
    // frame.
    place(layer, kEnemy01, 0.5f * kW, 0.27f * kH);
    frames(1);
    EXPECT_EQ(layer->treasureCount, 0);
    EXPECT_EQ(visibleTreasures(layer), 0);
    EXPECT_FALSE(layer->playing);
    EXPECT_FALSE(layer->isTouchEnabled());
    // The item counts are saved at the defeat itself.
    EXPECT_EQ(SavedState::get(SavedState::bombGoldKey), 4);

    // Steals after the defeat cost nothing.
    place(layer, kEnemy01, 0.5f * kW, 0.2f * kH);
    // Frame 59 after the defeat must still step and frame 60 must not, which pins the delay to one
    // second.
    frames(59);
    EXPECT_EQ(layer->treasureCount, 0);
    EXPECT_TRUE(stepping(layer));
    frames(1);
    EXPECT_FALSE(stepping(layer));
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->pauseMenu->isVisible());
}

TEST_F(TreasuresTest, ABossStealEndsTheBattleAtOnce) {
    GameScene* layer = start();
    place(layer, kEnemy71, 0.5f * kW, 0.25f * kH);
    frames(1);
    // A boss takes the count from 5 straight to -1, not to 0, so code that looks for the end must
    // accept negative counts.
    EXPECT_EQ(layer->treasureCount, -1);
    EXPECT_EQ(visibleTreasures(layer), 0);
    EXPECT_FALSE(layer->playing);
    EXPECT_EQ(effectsStartingWith("voice_stolen_01_"), 1);
}

TEST_F(TreasuresTest, AnEnemyDestroyedOnTheLineStealsNothing) {
    GameScene* layer = start();
    engine::WeakRef<EnemySprite> enemy = place(layer, kEnemy01, 0.5f * kW, 0.26f * kH);
    // A blast that went off on it a moment ago: the scan destroys it before the steal line.
    auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
    blast->setPosition(enemy->position());
    layer->blastLayer->addChild(blast.get(), 8, 20);
    frames(1);
    EXPECT_FALSE(enemy);
    EXPECT_EQ(layer->beatCount, 1);
    EXPECT_EQ(layer->treasureCount, 5);
    // A steal would have left a fleeing copy with this tag on the scene.
    EXPECT_EQ(layer->getChildByTag(kEnemy01), nullptr);
}

TEST_F(TreasuresTest, ThievesRunToTheNearerSideAndVanishInTwoSeconds) {
    struct Case {
        float x;
        float direction;
    };
    // The exact middle counts as nearer to the right side.
    const Case cases[] = {{0.3f * kW, -1}, {0.5f * kW, 1}, {0.7f * kW, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        GameScene* layer = start();
        place(layer, kEnemy02, c.x, 0.2f * kH);
        frames(1);
        EXPECT_EQ(layer->enemyLayer->childCount(), 0u);
        // The fleeing copy carries the enemy's kind as tag.
        engine::WeakRef<engine::Node> thief = layer->getChildByTag(kEnemy02);
        ASSERT_TRUE(thief);
        EXPECT_EQ(thief->zOrder(), 4);
        frames(60);
        // Half the width in 60 frames is about 5.3 points a frame, so the tolerance of 12 allows
        // roughly two frames of drift.
        EXPECT_NEAR(thief->positionX(), c.x + c.direction * 0.5f * kW, 12);
        frames(60);
        EXPECT_FALSE(thief);
    }
}

}  // namespace
