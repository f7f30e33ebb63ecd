/*
 * Covers the skill gauge and the two heroines' skills, from the hits that charge it to the end of
 * each skill's effect. A filled gauge shows the skill button, and pressing it empties the gauge
 * and freezes the battle for a cut-in. After that, heroine one's skill sweeps the screen, while
 * heroine two's opens a time for placing bombs, followed by a second cut-in before play resumes.
 * Most checks sit one frame before and on the frame of a change, so the frame counts must add up
 * from the press or from the moment play resumes.
 */
#include "BattleFixture.h"
#include "app/SavedState.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/ProgressTimer.h"

namespace {

class SkillsTest : public BattleTest {
protected:
    // Frames of 1/60 s.
    static constexpr int kCutIn = 66;
    // A cut-in lasts 1.1 s and the placing 3 s. Heroine two's skill therefore freezes the battle
    // for 66 + 180 + 66 = 312 frames.
    static constexpr int kPlacing = 180;

    static float gauge(GameScene* layer) { return layer->skillGauge()->percentage(); }
    static engine::Node* skillMenu(GameScene* layer) { return layer->getChildByTag(35); }
    static std::string balloon(GameScene* layer) {
        auto* text = dynamic_cast<engine::LabelTTF*>(layer->getChildByTag(45));
        return text != nullptr && text->isVisible() ? text->string() : std::string();
    }

    // Fills the gauge and presses the skill button as the player does.
    void pressSkill(GameScene* layer) {
        // Setting the gauge does not show the button by itself; skillButton() does so once the
        // gauge is full, and it must come second.
        layer->skillGauge()->setPercentage(100);
        layer->skillButton();
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(skillMenu(layer)->isVisible());
        down(0.923f * kW, 0.17f * kH);
        up(0.923f * kW, 0.17f * kH);
    }

    // An enemy drifting right at 10 points per second, to see whether the battle is frozen.
    EnemySprite* drifter(GameScene* layer, float x, float y) {
        EnemySprite* enemy = place(layer, kEnemy01, x, y);
        // 1000 points in 100 s is a sixth of a point per frame, so even one unfrozen frame changes
        // the position.
        enemy->runAction(engine::MoveBy::create(100, {1000, 0}));
        return enemy;
    }

    // Tag 7 marks a placed bomb among the children of the bomb layer; thrown bombs are not
    // counted.
    static int placedBombs(GameScene* layer) {
        int n = 0;
        for (BombSprite* bomb : bombs(layer)) {
            n += bomb->tag() == 7 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SkillsTest, GaugeFillsByComboAndChain) {
    struct Case {
        const char* name;
        bool combo;
        bool chain;
        bool placedBomb;
        float before;
        float after;
        bool buttonShown;
    };
    // A lone hit adds 0.5, a combo raises that to 1.5, and a chain on top of it to 3.5. A placed
    // bomb adds nothing even in a combo. From 99 a combo hit would give 100.5, so the gauge stops
    // at 100 and the button appears.
    const Case cases[] = {
        {"a lone hit", false, false, false, 10, 10.5f, false},
        {"in a combo", true, false, false, 10, 11.5f, false},
        {"in a combo and a chain", true, true, false, 10, 13.5f, false},
        {"by a placed bomb", true, false, true, 10, 10, false},
        {"reaching the top", true, false, false, 99, 100, true},
        {"already full", false, false, false, 100, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* layer = start();
        engine::Sprite* hitter = nullptr;
        if (c.chain) {
            // A first blast hit opens the one-second window in which the next one continues the chain.
            auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
            layer->addChild(blast.get(), 8, 20);
            layer->bombHit(place(layer, kEnemy01, 100, 900), blast.get());
            // The pointer is used after the local handle is gone, so it relies on the layer
            // keeping its child alive.
            hitter = blast.get();
        } else if (c.placedBomb) {
            auto bomb = BombSprite::create(kBomb00);
            layer->bombLayer->addChild(bomb.get(), 5, 7);
            hitter = bomb.get();
        } else {
            hitter = layer->currentBomb.get();
        }
        // Set after the first blast hit, so what that hit did to the combo and the gauge does not
        // enter the result.
        layer->comboAlive = c.combo;
        layer->skillGauge()->setPercentage(c.before);

        layer->bombHit(place(layer, kEnemy01, 0.5f * kW, 0.6f * kH), hitter);

        EXPECT_FLOAT_EQ(gauge(layer), c.after);
        EXPECT_EQ(skillMenu(layer)->isVisible(), c.buttonShown);
    }
}

TEST_F(SkillsTest, BossesFillNothing) {
    GameScene* layer = start();
    // With the combo on, an ordinary enemy would add 1.5, so a gauge still at 0 is due to the
    // boss.
    layer->comboAlive = true;
    layer->bombHit(place(layer, kEnemy72, 0.5f * kW, 0.6f * kH), layer->currentBomb.get());
    EXPECT_FLOAT_EQ(gauge(layer), 0);
}

TEST_F(SkillsTest, ButtonIsNotUsableWhileNotPlaying) {
    GameScene* layer = start();
    layer->playing = false;
    layer->skillGauge()->setPercentage(100);
    layer->skillButton();
    EXPECT_FALSE(skillMenu(layer)->isVisible());
    auto* menu = dynamic_cast<engine::Menu*>(skillMenu(layer));
    ASSERT_NE(menu, nullptr);
    // Being hidden is not enough: the menu must be disabled as well, so that it cannot take a
    // touch.
    EXPECT_FALSE(menu->isEnabled());
}

TEST_F(SkillsTest, HeroineOneFreezesForTheCutInThenClearsTheScreenAndHurtsEachBossTenOnce) {
    GameScene* layer = start(0);
    EnemySprite* bossA = place(layer, kEnemy72, 0.3f * kW, 0.7f * kH);
    EnemySprite* bossB = place(layer, kEnemy75, 0.7f * kW, 0.5f * kH);
    bossA->setHP(30);
    bossB->setHP(25);
    engine::WeakRef<EnemySprite> ordinary = drifter(layer, 0.1f * kW, 0.8f * kH);
    // Enemies are set to spawn on a timer here, so the spawn count can be compared across the
    // freeze along with the drifter's position.
    layer->schedule(&GameScene::showEnemyControl, layer->spawnInterval);
    // One frame sets the drifter going before its position is taken as the reference.
    frames(1);
    const engine::Vec2 from = ordinary->position();
    const int spawns = layer->spawnCount;

    pressSkill(layer);
    EXPECT_FALSE(skillMenu(layer)->isVisible());
    EXPECT_FLOAT_EQ(gauge(layer), 0);
    // The node with tag 27 is on the layer for as long as a cut-in lasts.
    EXPECT_NE(layer->getChildByTag(27), nullptr);
    EXPECT_FALSE(layer->pauseMenu->isVisible());

    // Frame 65 is the last frozen one; the sweep and the return of the pause menu come with frame
    // 66.
    frames(kCutIn - 1);
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->position(), from);
    EXPECT_EQ(layer->spawnCount, spawns);
    EXPECT_FALSE(layer->skillSweeping);

    frames(1);
    EXPECT_TRUE(layer->skillSweeping);
    EXPECT_TRUE(layer->usedSkill1);
    EXPECT_EQ(layer->getChildByTag(27), nullptr);
    EXPECT_TRUE(layer->pauseMenu->isVisible());

    // However many frames the sweep lasts, each boss is hurt once.
    frames(20);
    EXPECT_FALSE(ordinary);
    // Both bosses lose exactly 10: 30 becomes 20 and 25 becomes 15. A hit in each frame of the
    // sweep would take far more.
    EXPECT_EQ(bossA->getHP(), 20);
    EXPECT_EQ(bossB->getHP(), 15);
    EXPECT_FALSE(layer->skillSweeping);
    EXPECT_EQ(effectsStartingWith("voice_skill_01_"), 1);
}

TEST_F(SkillsTest, HeroineTwoPlacesAtMostTwentyBombsWhileTheBattleIsFrozen) {
    GameScene* layer = start(1);
    EnemySprite* enemy = drifter(layer, 0.1f * kW, 0.95f * kH);
    const engine::Vec2 from = enemy->position();
    pressSkill(layer);
    frames(kCutIn);
    EXPECT_EQ(layer->selectedBomb, kBomb05);
    EXPECT_TRUE(layer->usedSkill2);
    EXPECT_EQ(balloon(layer), "爆弾を置いて！");

    // Inside the band nothing is placed and nothing is counted.
    down(0.5f * kW, 0.2f * kH);
    up(0.5f * kW, 0.2f * kH);
    EXPECT_EQ(placedBombs(layer), 0);
    EXPECT_EQ(layer->placedBombCount, 0);

    // The points run from 0.3 to 0.87 of the width. No frame passes between the touches, so all
    // twenty fall within the placing time.
    for (int i = 0; i < 20; ++i) {
        const float x = (0.3f + 0.03f * i) * kW;
        down(x, 0.5f * kH);
        up(x, 0.5f * kH);
    }
    EXPECT_EQ(placedBombs(layer), 20);
    EXPECT_EQ(balloon(layer), "爆弾を置いて！");
    // The twenty-first touch is refused, and the message changes to say that the bombs have run
    // out.
    down(0.5f * kW, 0.7f * kH);
    up(0.5f * kW, 0.7f * kH);
    EXPECT_EQ(placedBombs(layer), 20);
    EXPECT_EQ(balloon(layer), "爆弾切れ！");

    // Frozen through the placing and the detonation cut-in: 5.2 s after the press.
    frames(kPlacing + kCutIn - 1);
    EXPECT_EQ(enemy->position(), from);
    EXPECT_NE(layer->getChildByTag(27), nullptr);
    frames(1);
    EXPECT_EQ(layer->getChildByTag(27), nullptr);
    EXPECT_EQ(layer->selectedBomb, kBomb00);
    EXPECT_EQ(layer->placedBombCount, 0);
    EXPECT_EQ(balloon(layer), "");
    EXPECT_TRUE(layer->pauseMenu->isVisible());
    // Play resumed in the frame before, and this one lets the drifter move again.
    frames(1);
    EXPECT_NE(enemy->position(), from);

    // The bombs nobody walked into shiver and fade from 10 s on and are gone 13 s after play resumed.
    frames(60 * 10 - 1);
    EXPECT_EQ(placedBombs(layer), 20);
    // Now 776 frames have passed, just short of the 780 that make 13 s, so the bombs are still
    // there but nearly faded out.
    frames(60 * 3 - 4);
    ASSERT_EQ(placedBombs(layer), 20);
    EXPECT_LT(bombs(layer).front()->opacity(), 255 / 4);
    // Eight more make 784, a few frames past the end.
    frames(8);
    EXPECT_EQ(placedBombs(layer), 0);
}

TEST_F(SkillsTest, MinesOfASecondPlacingGetTheirFullTenSeconds) {
    GameScene* layer = start(1);
    const float xs[] = {0.3f * kW, 0.7f * kW};
    for (float x : xs) {
        pressSkill(layer);
        frames(kCutIn);
        down(x, 0.6f * kH);
        up(x, 0.6f * kH);
        frames(kPlacing + kCutIn);
        // The first placing's timer is 8 s on when the second placing resumes play.
        frames(60 * 8);
    }
    // 8 s after the second resumption nothing has started to fade.
    ASSERT_EQ(placedBombs(layer), 2);
    for (BombSprite* bomb : bombs(layer)) {
        EXPECT_EQ(bomb->opacity(), 255);
    }
    // This brings the time to 790 frames, a little over 13 s after the second resumption, when
    // both bombs must be gone.
    frames(60 * 5 + 10);
    EXPECT_EQ(placedBombs(layer), 0);
}

TEST_F(SkillsTest, APlacedBombGoesOffOnAnEnemyWithoutChargingTheGauge) {
    GameScene* layer = start(1);
    pressSkill(layer);
    frames(kCutIn);
    down(0.5f * kW, 0.6f * kH);
    up(0.5f * kW, 0.6f * kH);
    // The extra frame puts the test past the freeze, so the bomb is live when the enemy is placed
    // on it.
    frames(kPlacing + kCutIn + 1);
    ASSERT_EQ(placedBombs(layer), 1);

    engine::WeakRef<EnemySprite> enemy = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
    frames(1);
    EXPECT_FALSE(enemy);
    EXPECT_EQ(placedBombs(layer), 0);
    // The kill counts as beaten like any other, although it leaves the gauge at 0.
    EXPECT_EQ(layer->beatCount, 1);
    EXPECT_FLOAT_EQ(gauge(layer), 0);
}

TEST_F(SkillsTest, AnItemPickedWhilePlacingIsNotHeldForFreeAfterTheSkill) {
    // Stored before start(), so that the Gold slot has stock and can be selected.
    SavedState::set(SavedState::bombGoldKey, 1);
    GameScene* layer = start(1);
    pressSkill(layer);
    frames(kCutIn);
    // The Gold slot ends the placing; the detonation resets the choice to the normal bomb.
    down(layer->getChildByTag(30)->positionX(), layer->getChildByTag(30)->positionY());
    EXPECT_EQ(layer->selectedBomb, kBomb01);
    up(layer->getChildByTag(30)->positionX(), layer->getChildByTag(30)->positionY());
    // 181 frames are more than the 66 of the detonation cut-in that the touch brought forward.
    frames(kPlacing + 1);
    EXPECT_EQ(layer->selectedBomb, kBomb00);
    ASSERT_NE(layer->currentBomb.get(), nullptr);
    EXPECT_EQ(layer->currentBomb->getType(), kBomb00);
    // Gold was chosen but not thrown, so the reset must leave its item in stock.
    EXPECT_EQ(layer->goldCount, 1);
}

}  // namespace
