/*
 * Checks the rules of play the tutorial sets for itself: its stocks, gauge gains, theft, sweeps,
 * chains, throws, skill and quit dialog. Each test calls start(), which runs a new scene to its
 * first window, then sets the layer's fields, calls its methods or sends touches, and reads the
 * fields and child nodes back. Since start() leaves introStep at 1, the tests that send touches
 * first set it to 2. Waits are counted in frames of 1/60 s, so a limit can be tested on the very
 * frame where it falls.
 */
#include <string>

#include "TutorialFixture.h"
#include "app/SavedState.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Menu.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

namespace {

// Gives an empty string both for a missing label and for a hidden one, so a match with a text also
// proves that the text is on show.
std::string balloon(TutorialLayer* layer) {
    auto* text = dynamic_cast<engine::LabelTTF*>(layer->getChildByTag(49));
    return text != nullptr && text->isVisible() ? text->string() : std::string();
}

// The cast of a null or non-sprite node gives null, so a missing child fails the comparison with
// an empty name instead of crashing the test.
std::string frameOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite != nullptr ? sprite->frameName() : std::string();
}

TEST_F(TutorialTest, PlaysWithItsOwnStocksLayoutAndSpeedWhateverIsStored) {
    // Both values differ from what the tutorial deals out (9 against 5, 0 against 1), so a layer
    // that read its stocks from here would fail below.
    SavedState::set(SavedState::bombGoldKey, 9);
    SavedState::set(SavedState::bombEnergyKey, 0);
    TutorialLayer* layer = start();

    // 0.165 of 1280 is 211.2 points, the height from which the bombs are thrown in the other
    // tests.
    EXPECT_FLOAT_EQ(layer->girl->positionY(), 0.165f * kH);
    EXPECT_FLOAT_EQ(layer->bombSpeed, 1000);
    EXPECT_EQ(layer->goldCount, 5);
    EXPECT_EQ(layer->bigCount, 6);
    EXPECT_EQ(layer->sweepCount, 5);
    EXPECT_EQ(layer->remoteCount, 5);
    EXPECT_EQ(layer->energyCount, 1);
    EXPECT_EQ(frameOf(layer->getChildByTag(200)), "item_panel_active.png");
    // At the start only the first of the six panels is lit. The tag is added to the message
    // because one line checks five panels.
    for (int tag = 201; tag <= 205; ++tag) {
        EXPECT_EQ(frameOf(layer->getChildByTag(tag)), "item_panel_none.png") << tag;
    }
    // No score display; the treasures in their own layer; the quit button in the pause button's
    // place; the message window; nothing spawns by itself.
    EXPECT_EQ(layer->scoreDigitLabels[0], nullptr);
    ASSERT_NE(layer->getChildByTag(14), nullptr);
    EXPECT_EQ(layer->getChildByTag(14)->childCount(), 5u);
    // The battle's pause menu is gone: the only menus are the skill button's and the quit button's.
    int menus = 0;
    for (engine::Node* child : layer->children()) {
        menus += dynamic_cast<engine::Menu*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(menus, 2);
    ASSERT_NE(layer->getChildByTag(40), nullptr);
    EXPECT_EQ(layer->getChildByTag(40)->zOrder(), 14);
    EXPECT_TRUE(layer->getChildByTag(40)->isVisible());
    ASSERT_NE(layer->getChildByTag(54), nullptr);
    EXPECT_TRUE(layer->getChildByTag(54)->isVisible());
    EXPECT_NE(layer->getChildByTag(2), nullptr);
    // Ten seconds without a touch, long enough for a timed spawn or a script step that ran on its
    // own to show.
    frames(600);
    EXPECT_EQ(layer->enemyLayer->childCount(), 0u);
    // Still the first window: nothing goes on without the player's tap.
    EXPECT_EQ(layer->introStep, 1);
    // The stored stock is still 9 after ten seconds with a layer that holds 5, so the tutorial has
    // not written its own count over it.
    EXPECT_EQ(SavedState::get(SavedState::bombGoldKey), 9);
}

TEST_F(TutorialTest, GaugeFillsFasterAndNeverShowsTheButtonByItself) {
    struct Case {
        const char* name;
        kEnemy kind;
        bool combo;
        bool chain;
        bool placedBomb;
        bool sweep;
        float before;
        float after;
    };
    // The gains read from the table: 1.5 for a lone hit, 2.5 in a combo, 4.5 with a chain as well,
    // and 3.7 for kEnemy11. A placed bomb or a sweep adds nothing even in a combo. In the last row
    // 99 + 2.5 would be 101.5, so the gauge stops at 100.
    const Case cases[] = {
        {"a lone hit", kEnemy15, false, false, false, false, 10, 11.5f},
        {"in a combo", kEnemy15, true, false, false, false, 10, 12.5f},
        {"in a combo and a chain", kEnemy15, true, true, false, false, 10, 14.5f},
        {"a first lesson's robot", kEnemy11, false, false, false, false, 10, 13.7f},
        {"by a placed bomb", kEnemy15, true, false, true, false, 10, 10},
        {"during a sweep", kEnemy15, true, false, false, true, 10, 10},
        {"reaching the top", kEnemy15, true, false, false, false, 99, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, so that no combo, chain or gauge value is carried over from
        // the row before.
        TutorialLayer* layer = start();
        // Without a chain or a placed bomb, the hit is made by the bomb in the heroine's hand.
        engine::Sprite* hitter = layer->currentBomb.get();
        if (c.chain) {
            auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
            layer->addChild(blast.get(), 8, 20);
            // This first hit only gets the blast's chain going, so that the measured hit below is
            // its second. It has to come before the gauge is set, or its own gain would be counted
            // too.
            layer->bombHit(place(layer, kEnemy15, 100, 900), blast.get());
            hitter = blast.get();
        } else if (c.placedBomb) {
            auto bomb = BombSprite::create(kBomb00);
            layer->bombLayer->addChild(bomb.get(), 5, 8);
            hitter = bomb.get();
        }
        // The flags and the gauge are set after the preparing hit, which overwrites whatever that
        // hit did to them.
        layer->comboAlive = c.combo;
        layer->sweeping = c.sweep;
        layer->skillGauge()->setPercentage(c.before);

        layer->bombHit(place(layer, c.kind, 0.5f * kW, 0.6f * kH), hitter);

        EXPECT_FLOAT_EQ(layer->skillGauge()->percentage(), c.after);
        // Holds for the row that ends at 100 too: a full gauge alone does not bring up the skill
        // button.
        EXPECT_FALSE(layer->getChildByTag(39)->isVisible());
    }
}

TEST_F(TutorialTest, StealLineIsHigherAndTheTreasureIsCarriedStraightUp) {
    TutorialLayer* layer = start();
    // 0.301 of 1280 is 385.28 points, just over one point above the line at 384, so a frame here
    // must leave the robot and the five treasures alone.
    EnemySprite* above = place(layer, kEnemy15, 0.7f * kW, 0.301f * kH);
    frames(1);
    EXPECT_EQ(above->parent(), layer->enemyLayer);
    EXPECT_EQ(layer->treasureCount, 5);

    // Exactly on the line already counts as a theft; the robot need not go below it.
    above->setPosition(0.7f * kW, 0.3f * kH);
    frames(1);
    EXPECT_EQ(layer->treasureCount, 4);
    EXPECT_FALSE(layer->getChildByTag(14)->getChildByTag(100)->isVisible());
    // The carried treasure is the last child of the layer with tag 100; the row's icons are
    // children of their own layer.
    engine::Node* carried = nullptr;
    for (engine::Node* child : layer->children()) {
        if (child->tag() == 100) {
            carried = child;
        }
    }
    ASSERT_NE(carried, nullptr);
    const engine::Vec2 from = carried->position();
    frames(120);
    // The rise is 640 points in 2 s. The height is allowed a point of error, but x must not change
    // at all.
    EXPECT_FLOAT_EQ(carried->positionX(), from.x);
    EXPECT_NEAR(carried->positionY(), from.y + 0.5f * kH, 1);
    // With these, 241 frames have run, one more than 4 s, and the carried treasure must be gone.
    // The layer is searched again because the old pointer may no longer be valid.
    frames(121);
    for (engine::Node* child : layer->children()) {
        EXPECT_NE(child->tag(), 100);
    }
}

TEST_F(TutorialTest, SweepLastsSixFramesAndHeroineOnesSkillTakesFifteenOnce) {
    TutorialLayer* layer = start();
    layer->sweeping = true;
    // The sweep is still on after five frames, so the robot placed next arrives in time for the
    // sixth and last.
    frames(5);
    EXPECT_TRUE(layer->sweeping);
    // Held, so that it can be asked after it was destroyed.
    engine::RefPtr<EnemySprite> late(place(layer, kEnemy15, 0.5f * kW, 0.7f * kH));
    // One frame shows both ends of the rule: the sweep still takes a robot that came after it
    // began, and then switches itself off.
    frames(1);
    EXPECT_EQ(late->parent(), nullptr);
    EXPECT_FALSE(layer->sweeping);

    EnemySprite* boss = place(layer, kEnemy24, 0.5f * kW, 0.7f * kH);
    ASSERT_EQ(boss->getHP(), 50);
    // The flag stays up for six frames but the damage is dealt once: 50 - 15 = 35. Dealt on each
    // frame it would add up to 90, more than the boss has.
    layer->skillSweeping = true;
    frames(6);
    EXPECT_FALSE(layer->skillSweeping);
    EXPECT_EQ(boss->getHP(), 35);
}

TEST_F(TutorialTest, EveryChainHitFromTheFifthOnGivesAnItem) {
    TutorialLayer* layer = start();
    auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
    layer->addChild(blast.get(), 8, 20);
    // Adds up all five stocks, so the test does not depend on which item a hit gives.
    const auto stock = [layer] {
        return layer->goldCount + layer->bigCount + layer->sweepCount + layer->remoteCount +
               layer->energyCount;
    };
    const int before = stock();
    for (int hit = 1; hit <= 7; ++hit) {
        // One blast hits a new robot each time, which makes a single chain of seven. Hits 5, 6 and
        // 7 give one item each, hence the 3 expected below.
        layer->bombHit(place(layer, kEnemy15, 100, 900), blast.get());
    }
    EXPECT_EQ(layer->chain, 7);
    EXPECT_EQ(stock(), before + 3);
}

TEST_F(TutorialTest, OneBombFliesAtATimeExceptInFeverAndAnyReleaseAboveHerThrows) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    // Below the band's top but above the heroine: the battle would keep the bomb.
    throwTo(layer, 0.5f * kW, 0.2f * kH);
    EXPECT_EQ(movingBombs(layer), 1);
    // The bomb in flight is still the current one, as no new bomb is handed out until it has gone.
    // That is why the second throw below adds nothing.
    ASSERT_TRUE(layer->currentBomb);
    EXPECT_TRUE(layer->currentBomb->getIsMoving());
    throwTo(layer, 0.2f * kW, 0.8f * kH);
    EXPECT_EQ(movingBombs(layer), 1);
    // 1000 points per second: 1.3 s to leave through the top; then the next is in the hand.
    frames(80);
    EXPECT_EQ(movingBombs(layer), 0);
    ASSERT_TRUE(layer->currentBomb);
    EXPECT_FALSE(layer->currentBomb->getIsMoving());

    layer->startFever();
    EXPECT_EQ(layer->getChildByTag(54)->isVisible(), true);
    EXPECT_EQ(balloon(layer), "連射！");
    // In fever the current bomb after a throw is one that is not moving, unlike the throw before.
    // It is there but hidden.
    throwTo(layer, 0.5f * kW, 0.5f * kH);
    ASSERT_TRUE(layer->currentBomb);
    EXPECT_FALSE(layer->currentBomb->getIsMoving());
    EXPECT_FALSE(layer->currentBomb->isVisible());
    // Fever does not end by itself: the script ends it once its robots are down.
    frames(60 * 10);
    EXPECT_TRUE(layer->fever);
}

TEST_F(TutorialTest, HeroineOnesSkillIsDenserAndAlwaysCallsHerFirstLine) {
    TutorialLayer* layer = start();
    // Counts the layer's direct children that show an explosion picture. The rfind with position 0
    // matches only names that start with the prefix.
    const auto explosions = [layer] {
        int n = 0;
        for (engine::Node* child : layer->children()) {
            const std::string frame = frameOf(child);
            n += frame == "bomb_alpha.png" || frame.rfind("blast_normal_", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    const int before = explosions();
    layer->skillStart1();
    EXPECT_EQ(explosions() - before, 121);

    // Drops the sounds logged so far, so that only those of the four calls below are counted.
    platform->audio().clearRecords();
    for (int i = 0; i < 4; ++i) {
        layer->skillCutInSE1();
    }
    // The count matters as well as the name: with no sound played, the check inside the loop would
    // never run and the test would pass.
    int lines = 0;
    for (const auto& record : platform->audio().records()) {
        if (record.op == "playEffect") {
            EXPECT_EQ(record.file, "voice_skill_01_01.mp3");
            ++lines;
        }
    }
    EXPECT_EQ(lines, 4);
}

TEST_F(TutorialTest, ARemoteTouchThatMissesAsksToTouchTheRobot) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    place(layer, kEnemy26, 0.5f * kW, 0.6f * kH);
    layer->selectedBomb = kBomb04;
    // The touch at (64, 1024) is far from the robot at (320, 768). It must bring up the hint
    // without using one of the five remote bombs.
    tap(0.1f * kW, 0.8f * kH);
    EXPECT_EQ(balloon(layer), "敵をタッチ！");
    EXPECT_EQ(layer->remoteCount, 5);
}

TEST_F(TutorialTest, TheQuitDialogHoldsTheFieldSoTheBossStillTakesEverythingAfterNo) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    layer->endingStep = 4;
    layer->section_12_02();
    // The quit dialog is opened while the boss walks down, and left open past its 3 s walk.
    tap(0.07f * kW, 0.96f * kH);
    ASSERT_NE(layer->getChildByTag(21), nullptr);
    // One second longer than the walk. With the dialog open neither the theft nor the next step
    // may happen, so the five treasures and step 4 are unchanged.
    frames(4 * 60);
    EXPECT_EQ(layer->treasureCount, 5);
    EXPECT_EQ(layer->endingStep, 4);
    // "いいえ": the theft it crossed the line for is made, and the lesson goes on to its tap.
    tap(452, 526);
    ASSERT_EQ(layer->getChildByTag(21), nullptr);
    frames(2);
    EXPECT_EQ(layer->endingStep, 5);
    EXPECT_TRUE(layer->tapEnabled);
    EXPECT_EQ(layer->enemyLayer->childCount(), 0u);
}

TEST_F(TutorialTest, QuittingDuringFeverSilencesTheFeverMusic) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    layer->startFever();
    frames(30);
    // Cleared before the quit button is touched, so a stop logged earlier cannot pass the test.
    platform->audio().clearRecords();
    tap(0.07f * kW, 0.96f * kH);
    frames(30);
    // The dialog's other answer, the mirror image of the one at x = 452 on a screen 640 wide.
    tap(188, 526);
    bool stopped = false;
    for (const auto& record : platform->audio().records()) {
        stopped = stopped || record.op == "stopAllEffects";
    }
    EXPECT_TRUE(stopped);
    // Gives what the answer sets off a second to run before TearDown checks for missing files.
    frames(60);
}

TEST_F(TutorialTest, TheHeroinesCrossFadeInTheirPlainPicturesAndTheSecondTakesHerReadyPose) {
    TutorialLayer* layer = start();
    layer->section_06_01();
    // 1.5 s: the first second is a wait, then the fade of one second is at its middle.
    frames(90);
    // Half way through the fade: heroine 1 going, heroine 2 coming, both in their plain pictures.
    EXPECT_EQ(frameOf(layer->firstGirl), "chara_01_01.png");
    EXPECT_LT(layer->firstGirl->opacity(), 255);
    ASSERT_NE(layer->secondGirl, nullptr);
    EXPECT_EQ(frameOf(layer->secondGirl), "chara_02_01.png");
    EXPECT_GT(layer->secondGirl->opacity(), 0);
    EXPECT_EQ(layer->getChildByTag(6), layer->secondGirl);
    EXPECT_EQ(layer->secondGirl->zOrder(), 6);
    EXPECT_EQ(layer->secondGirl->position(), layer->firstGirl->position());
    // 185 frames in all, just past the 3 s the entrance takes.
    frames(95);
    EXPECT_EQ(layer->girl, layer->secondGirl);
    EXPECT_EQ(frameOf(layer->secondGirl), "chara_02_03.png");
    // The heroines are counted from 0 here, so 1 is the second.
    EXPECT_EQ(layer->chara, 1);
}

}  // namespace
