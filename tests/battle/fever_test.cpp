/*
 * Checks the fever that begins when the UFO is shot down: its star waves, music, hidden bombs and
 * end. downUfo starts it through bombHit, and time then passes in counted frames, 60 to the
 * second, so a test can look just before and just after a deadline. A wave is due each 0.6 s, the
 * tenth at 6.0 s, and the fever flag falls at 7.0 s. The frame counts in the tests follow from
 * these times and must be recounted if one of them changes.
 */
#include "BattleFixture.h"
#include "app/SavedState.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/SpriteBatchNode.h"

namespace {

class FeverTest : public BattleTest {
protected:
    // Shoots down a UFO the way the frame scan would, starting fever.
    static void downUfo(GameScene* layer) {
        auto ufo = EnemySprite::create(kEnemy99, 0);
        // A failed ASSERT leaves this helper but not the calling test, which would go on without a
        // fever.
        ASSERT_TRUE(ufo);
        ufo->stopAllActions();
        ufo->setPosition(0.5f * kW, 0.95f * kH);
        layer->enemyLayer->addChild(ufo.get(), 4, kEnemy99);
        // The UFO is passed as its own hitter, so no bomb has to fly to it.
        layer->bombHit(ufo.get(), ufo.get());
        ASSERT_TRUE(layer->fever);
    }

    // Stars are direct children of the battle layer, not of starBatch, and are recognised by
    // sharing that batch's texture.
    static std::vector<engine::Sprite*> stars(GameScene* layer) {
        std::vector<engine::Sprite*> out;
        for (engine::Node* node : layer->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite != nullptr && sprite->texture() == layer->starBatch->texture()) {
                out.push_back(sprite);
            }
        }
        return out;
    }

    // Throws the hand bomb straight up and returns its rise in the next frame, in points.
    float riseInOneFrame(GameScene* layer) {
        // The bomb is fetched before the throw, because afterwards currentBomb is the next one in
        // the hand.
        BombSprite* bomb = layer->currentBomb.get();
        const float from = bomb->positionY();
        throwTo(layer, bomb->positionX(), 0.9f * kH);
        frames(1);
        return bomb->positionY() - from;
    }
};

TEST_F(FeverTest, AFeverShowsFiftyOneStarsAndEndsAtSevenSeconds) {
    GameScene* layer = start();
    downUfo(layer);
    EXPECT_EQ(layer->feverWave, 0);
    EXPECT_EQ(effectsStartingWith("bgm_fever.mp3"), 1);

    // A weak reference empties when its star is destroyed, so a new star at the same address is
    // still counted as new.
    std::vector<engine::WeakRef<engine::Sprite>> seen;
    const auto countNewStars = [&] {
        for (engine::Sprite* star : stars(layer)) {
            bool known = false;
            for (const auto& old : seen) {
                known = known || old.get() == star;
            }
            if (!known) {
                EXPECT_EQ(star->opacity(), 127);
                seen.emplace_back(star);
            }
        }
    };
    // The first wave comes 0.6 s after the start, the tenth at 6.0 s.
    frames(35);
    countNewStars();
    EXPECT_TRUE(seen.empty());
    // Steps from frame 35 to frame 359, one short of the tenth wave at frame 360. The ninth wave
    // came at frame 324, so nine waves of five give the 45 stars below.
    for (int i = 35; i < 359; ++i) {
        frames(1);
        countNewStars();
    }
    EXPECT_EQ(layer->feverWave, 9);
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_FALSE(platform->audio().isBackgroundMusicPlaying());

    // The tenth wave, at 6.0 s, brings the closing star and the battle music back.
    platform->audio().clearRecords();
    frames(1);
    countNewStars();
    EXPECT_EQ(layer->feverWave, 10);
    // Ten waves of five stars and the closing star make 51.
    EXPECT_EQ(seen.size(), 51u);
    EXPECT_TRUE(layer->fever);
    const auto& records = platform->audio().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].op, "stopAllEffects");
    EXPECT_EQ(records[1].op, "playBackgroundMusic");
    EXPECT_EQ(records[1].file, "bgm_play.mp3");
    EXPECT_FALSE(records[1].loop);

    // The closing star still has a second to cross: the flag stays until 7.0 s.
    frames(58);
    // This is frame 418 of the 420 that make 7.0 s; four frames later, at 422, the flag must be
    // down.
    EXPECT_TRUE(layer->fever);
    frames(4);
    EXPECT_FALSE(layer->fever);
    // Two more seconds show that no further star appears and that the old ones have been removed.
    frames(120);
    countNewStars();
    EXPECT_EQ(seen.size(), 51u);
    EXPECT_TRUE(stars(layer).empty());
}

TEST_F(FeverTest, FeverBombsAreHiddenInTheHandAndFlyAtSeventeenHundred) {
    GameScene* layer = start();
    downUfo(layer);
    BombSprite* hand = layer->currentBomb.get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getType(), kBomb09);
    EXPECT_FALSE(hand->isVisible());

    // At 1700 points a second one frame of 1/60 s moves the bomb about 28.3 points; after the
    // fever the speed of 1200 gives 20.
    EXPECT_NEAR(riseInOneFrame(layer), 1700.0f / 60, 1e-3);
    EXPECT_TRUE(hand->isVisible());

    frames(60 * 8);
    ASSERT_FALSE(layer->fever);
    EXPECT_NEAR(riseInOneFrame(layer), 1200.0f / 60, 1e-3);
}

TEST_F(FeverTest, WhenFeverEndsTheWaitingFeverBombGivesWayToAVisibleOne) {
    GameScene* layer = start();
    downUfo(layer);
    // One fever bomb is thrown late and still flying at the end; another waits in the hand.
    frames(60 * 7 - 10);
    // 410 of the fever's 420 frames have passed, so the bomb thrown now is still on its way when
    // the flag falls ten frames later.
    ASSERT_TRUE(layer->fever);
    engine::WeakRef<BombSprite> late = layer->currentBomb.get();
    throwTo(layer, 0.5f * kW, 0.9f * kH);
    ASSERT_TRUE(late->getIsMoving());
    engine::WeakRef<BombSprite> waiting = layer->currentBomb.get();
    ASSERT_EQ(waiting->getType(), kBomb09);

    frames(20);
    ASSERT_FALSE(layer->fever);
    // An empty weak reference shows that the waiting bomb was destroyed and replaced, not merely
    // changed to the normal kind.
    EXPECT_FALSE(waiting);
    BombSprite* hand = layer->currentBomb.get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getType(), kBomb00);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_FALSE(hand->getIsMoving());
    // The late one flies on, as thrown.
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->getIsMoving());
    EXPECT_EQ(late->getType(), kBomb09);
}

TEST_F(FeverTest, TheTrayIgnoresTouchesDuringFever) {
    // The stock is saved before start() because the battle takes its counts from the saved state
    // when it is built.
    for (const auto* key : {&SavedState::bombGoldKey, &SavedState::bombEnergyKey}) {
        SavedState::set(*key, 1);
    }
    GameScene* layer = start();
    downUfo(layer);
    for (int slot : {1, 5}) {
        // The tray buttons carry tags from 30 on, so slots 1 and 5 are tags 30 and 34.
        const engine::Vec2 at = layer->getChildByTag(29 + slot)->position();
        down(at.x, at.y);
        up(at.x, at.y);
    }
    EXPECT_EQ(layer->selectedBomb, kBomb00);
    EXPECT_EQ(layer->currentBomb->getType(), kBomb09);
    EXPECT_EQ(layer->goldCount, 1);
    EXPECT_EQ(layer->energyCount, 1);
    EXPECT_FALSE(layer->usedEnergy);
}

TEST_F(FeverTest, FeverResetsTheChoiceToTheNormalBomb) {
    SavedState::set(SavedState::bombBigKey, 2);
    GameScene* layer = start();
    const engine::Vec2 at = layer->getChildByTag(31)->position();
    down(at.x, at.y);
    up(at.x, at.y);
    ASSERT_EQ(layer->selectedBomb, kBomb02);
    downUfo(layer);
    EXPECT_EQ(layer->selectedBomb, kBomb00);
    EXPECT_TRUE(layer->getChildByTag(300)->isVisible());
    EXPECT_FALSE(layer->getChildByTag(302)->isVisible());
    // Choosing the Big bomb does not spend it, so the stock is still 2 after the choice has been
    // taken back.
    EXPECT_EQ(layer->bigCount, 2);
}

TEST_F(FeverTest, ASkillHoldsTheStarWavesBack) {
    GameScene* layer = start();
    downUfo(layer);
    frames(30);
    layer->skillGauge()->setPercentage(100);
    layer->skillButton();
    down(0.923f * kW, 0.17f * kH);
    up(0.923f * kW, 0.17f * kH);
    // Frozen for the 1.1 s cut-in: the first wave, due at 0.6 s, comes 1.1 s late.
    frames(70);
    // Without the skill the first wave would come at frame 36. The cut-in adds 66 frames and moves
    // it to 102: at frame 100 there is no star yet, at 104 there are five.
    EXPECT_TRUE(stars(layer).empty());
    frames(4);
    EXPECT_EQ(stars(layer).size(), 5u);
}

}  // namespace
