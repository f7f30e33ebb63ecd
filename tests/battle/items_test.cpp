/*
 * Plays battles through simulated touches and checks what the item slots do with their stock:
 * choosing a bomb, spending an item, greying an empty slot and writing the rest back. Each case
 * puts counts in the saved store first, starts a battle from them, touches a slot and then looks
 * at both the layer's fields and the nodes on screen. Nodes are found by tag, so the tag numbers
 * in the helpers must match those the battle gives its children. Time moves in these tests through
 * frames(), which makes the timed checks exact to a frame or two.
 */
#include "BattleFixture.h"
#include "app/SavedState.h"
#include "engine/assets/Texture.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/ProgressTimer.h"

namespace {

// Slot 0 is the normal bomb, 1 to 4 are Gold, Big, Sweep and Remote, and 5 is the energy drink.
// The helpers add the slot number to a base tag to reach its icon, panel and selection frame.
class ItemsTest : public BattleTest {
protected:
    // A battle whose stored stock of every item is `stock`.
    GameScene* startWithStock(int stock, int chara = 0) {
        // The store has to be filled before start(), because the battle takes its counts from it
        // when it begins.
        for (const auto* key : {&SavedState::bombGoldKey, &SavedState::bombBigKey, &SavedState::bombSweepKey,
                                &SavedState::bombRemoteKey, &SavedState::bombEnergyKey}) {
            SavedState::set(*key, stock);
        }
        return start(chara);
    }

    // Slot 0 has tag 29 and slot 5 has tag 34.
    static engine::Node* icon(GameScene* layer, int slot) { return layer->getChildByTag(29 + slot); }
    void touchSlot(GameScene* layer, int slot) {
        // One copy of the position serves both halves of the touch, so the release lands on the
        // same point whatever the press changes.
        const engine::Vec2 at = icon(layer, slot)->position();
        down(at.x, at.y);
        up(at.x, at.y);
    }
    // A missing label, a hidden one and an empty one all give "", so a check against "" means that
    // no message can be read.
    static std::string balloon(GameScene* layer) {
        auto* text = dynamic_cast<engine::LabelTTF*>(layer->getChildByTag(45));
        return text != nullptr && text->isVisible() ? text->string() : std::string();
    }
    // A missing panel or texture counts as not greyed instead of crashing. The name is searched
    // for the file name, so a folder in front of it makes no difference.
    static bool greyed(GameScene* layer, int slot) {
        auto* panel = dynamic_cast<engine::Sprite*>(layer->getChildByTag(200 + slot));
        return panel != nullptr && panel->texture() != nullptr &&
               panel->texture()->name().find("item_panel_none.png") != std::string::npos;
    }
    // The slot whose selection frame shows, or -1 when none or several do.
    static int shownFrame(GameScene* layer) {
        // Because both failures give -1, a match with a slot number also proves that no second
        // frame is showing. All six frames, tags 300 to 305, must exist, as they are used without
        // a null check.
        int shown = -1;
        for (int k = 0; k < 6; ++k) {
            if (layer->getChildByTag(300 + k)->isVisible()) {
                if (shown != -1) {
                    return -1;
                }
                shown = k;
            }
        }
        return shown;
    }
    // Returns the third argument of each four-argument sendEvent call, in call order. That
    // argument must hold a string, or std::get throws. Clear host.calls before the action under
    // test, or earlier events are included.
    std::vector<std::string> buttonEvents() const {
        std::vector<std::string> out;
        for (const auto& call : host.calls) {
            if (call.method == "sendEvent" && call.args.size() == 4) {
                out.push_back(std::get<std::string>(call.args[2]));
            }
        }
        return out;
    }
};

struct Slot {
    int slot;
    int kind;
    const char* event;
};
// The energy slot is left out because touching it leaves the normal bomb selected.
const Slot kThrowableSlots[] = {{1, kBomb01, "Bomb_Gold"},
                                {2, kBomb02, "Bomb_Big"},
                                {3, kBomb03, "Bomb_Sweep"},
                                {4, kBomb04, "Bomb_Remote"}};

TEST_F(ItemsTest, TouchingAStockedSlotSelectsItsBomb) {
    for (const Slot& s : kThrowableSlots) {
        SCOPED_TRACE(s.event);
        GameScene* layer = startWithStock(1);
        host.calls.clear();
        touchSlot(layer, s.slot);
        EXPECT_EQ(layer->selectedBomb, s.kind);
        EXPECT_EQ(shownFrame(layer), s.slot);
        // An assertion, not an expectation, so that a null bomb ends the test before the next line
        // uses it.
        ASSERT_NE(layer->currentBomb.get(), nullptr);
        EXPECT_EQ(layer->currentBomb->getType(), s.kind);
        EXPECT_EQ(buttonEvents(), std::vector<std::string>{s.event});

        // The normal slot takes the choice back.
        touchSlot(layer, 0);
        EXPECT_EQ(layer->selectedBomb, kBomb00);
        EXPECT_EQ(shownFrame(layer), 0);
        EXPECT_EQ(layer->currentBomb->getType(), kBomb00);
        EXPECT_EQ(balloon(layer), "");
    }
}

TEST_F(ItemsTest, AnEmptySlotSaysSoForTwoSecondsAndChangesNothing) {
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        GameScene* layer = startWithStock(0);
        EXPECT_TRUE(greyed(layer, slot));
        host.calls.clear();
        touchSlot(layer, slot);
        EXPECT_EQ(layer->selectedBomb, kBomb00);
        EXPECT_EQ(shownFrame(layer), 0);
        EXPECT_EQ(layer->currentBomb->getType(), kBomb00);
        EXPECT_FLOAT_EQ(layer->skillGauge()->percentage(), 0);
        EXPECT_TRUE(buttonEvents().empty());
        EXPECT_EQ(balloon(layer), "アイテム切れ！");
        // 119 frames are 1.98 s, and two more make 2.02 s. Stopping on either side of frame 120
        // keeps the check free of rounding at exactly two seconds.
        frames(119);
        EXPECT_EQ(balloon(layer), "アイテム切れ！");
        frames(2);
        EXPECT_EQ(balloon(layer), "");
    }
}

TEST_F(ItemsTest, SelectedGoldIsThrownFromTheSameTouchAndItsLastOneGreysTheSlot) {
    GameScene* layer = startWithStock(1);
    const engine::Vec2 at = icon(layer, 1)->position();
    // The finger is not lifted over the icon: the press selects Gold, and the release farther up
    // throws it as part of the same touch.
    down(at.x, at.y);
    // Kept apart because the throw puts a new normal bomb in currentBomb, while the flying one
    // must still be checked.
    BombSprite* gold = layer->currentBomb.get();
    ASSERT_EQ(gold->getType(), kBomb01);
    up(0.5f * kW, 0.8f * kH);

    EXPECT_TRUE(gold->getIsMoving());
    EXPECT_EQ(layer->goldCount, 0);
    EXPECT_TRUE(layer->usedGold);
    EXPECT_EQ(layer->goldCountLabel->string(), "0");
    EXPECT_TRUE(greyed(layer, 1));
    EXPECT_EQ(layer->currentBomb->getType(), kBomb00);
    EXPECT_EQ(layer->selectedBomb, kBomb00);
    EXPECT_EQ(shownFrame(layer), 0);
}

TEST_F(ItemsTest, EnergyFillsTheGaugeAndIsKeptWhenTheGaugeIsFull) {
    struct Case {
        float gaugeBefore;
        int energyAfter;
    };
    // From 40 the drink is spent and the gauge rises to 100. From 100 there is nothing to fill, so
    // the stock stays at 1, yet the use is still recorded and reported.
    for (const Case& c : {Case{40, 0}, Case{100, 1}}) {
        SCOPED_TRACE(c.gaugeBefore);
        GameScene* layer = startWithStock(1);
        layer->skillGauge()->setPercentage(c.gaugeBefore);
        host.calls.clear();
        touchSlot(layer, 5);
        // The drink's touch is never the start of a throw.
        EXPECT_EQ(director()->touchDispatcher().claimer(), nullptr);
        EXPECT_EQ(layer->energyCount, c.energyAfter);
        EXPECT_EQ(layer->energyCountLabel->string(), std::to_string(c.energyAfter));
        EXPECT_EQ(greyed(layer, 5), c.energyAfter == 0);
        EXPECT_FLOAT_EQ(layer->skillGauge()->percentage(), 100);
        // The skill button appears when the drink fills the gauge. In the full case the gauge was
        // set directly, which does not show the button, and the refused drink does not show it
        // either.
        EXPECT_EQ(layer->getChildByTag(35)->isVisible(), c.gaugeBefore < 100);
        EXPECT_TRUE(layer->usedEnergy);
        EXPECT_EQ(buttonEvents(), std::vector<std::string>{"Bomb_Energy"});
        EXPECT_EQ(layer->selectedBomb, kBomb00);
    }
}

TEST_F(ItemsTest, RemoteTakesOneItemPerEnemyUnderTheFinger) {
    struct Case {
        int stock;
        bool secondDestroyed;
    };
    // With two items both enemies go. With one, the enemy placed first takes it and the second
    // survives.
    for (const Case& c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.stock);
        GameScene* layer = startWithStock(c.stock);
        touchSlot(layer, 4);
        ASSERT_EQ(layer->selectedBomb, kBomb04);
        engine::WeakRef<EnemySprite> first = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
        // The enemies are 10 points apart on both axes, and the touch at +5, +5 falls halfway, so
        // it is inside both.
        engine::WeakRef<EnemySprite> second = place(layer, kEnemy02, 0.5f * kW + 10, 0.6f * kH + 10);

        down(0.5f * kW + 5, 0.6f * kH + 5);
        // The Remote acts without a throw, so the press must leave no claimed touch behind.
        EXPECT_EQ(director()->touchDispatcher().claimer(), nullptr);
        up(0.5f * kW + 5, 0.6f * kH + 5);

        // A weak reference turns false once its enemy is destroyed, which makes it usable here
        // where a plain pointer would dangle.
        EXPECT_FALSE(first);
        EXPECT_EQ(static_cast<bool>(second), !c.secondDestroyed);
        EXPECT_EQ(layer->remoteCount, 0);
        EXPECT_TRUE(layer->usedRemote);
        EXPECT_EQ(layer->remoteCountLabel->string(), "0");
        EXPECT_TRUE(greyed(layer, 4));
        EXPECT_EQ(layer->selectedBomb, kBomb00);
        EXPECT_EQ(shownFrame(layer), 0);
        EXPECT_EQ(layer->currentBomb->getType(), kBomb00);
        EXPECT_EQ(balloon(layer), "");
    }
}

TEST_F(ItemsTest, RemoteThatMissesAsksForAnEnemy) {
    GameScene* layer = startWithStock(3);
    touchSlot(layer, 4);
    engine::WeakRef<EnemySprite> enemy = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
    down(0.1f * kW, 0.9f * kH);
    up(0.1f * kW, 0.9f * kH);
    EXPECT_TRUE(enemy);
    // A miss costs nothing and keeps the Remote selected, so the player can try again without
    // touching the slot.
    EXPECT_EQ(layer->remoteCount, 3);
    EXPECT_EQ(balloon(layer), "敵にタッチ！");
    EXPECT_EQ(layer->selectedBomb, kBomb04);
}

TEST_F(ItemsTest, TheDecoyIgnoresBombsRemoteAndTheSweep) {
    GameScene* layer = startWithStock(3);
    engine::WeakRef<EnemySprite> decoy = place(layer, kEnemy32, 0.5f * kW, 0.6f * kH);
    const int hp = decoy->getHP();

    throwTo(layer, 0.5f * kW, 0.9f * kH);
    // 70 frames, about 1.2 s, give the thrown bomb time to fly before the decoy is checked.
    frames(70);
    ASSERT_TRUE(decoy);
    EXPECT_EQ(layer->beatCount, 0);

    touchSlot(layer, 4);
    down(0.5f * kW, 0.6f * kH);
    up(0.5f * kW, 0.6f * kH);
    ASSERT_TRUE(decoy);
    EXPECT_EQ(layer->remoteCount, 3);
    EXPECT_EQ(balloon(layer), "敵にタッチ！");

    // The Remote is still selected after its miss, so this touch switches straight from one item
    // to another.
    touchSlot(layer, 3);
    throwTo(layer, 0.5f * kW, 0.8f * kH);
    // The sweep starts 30 frames after the throw and is over by frame 35, so 40 frames cover it.
    frames(40);
    ASSERT_TRUE(decoy);
    EXPECT_EQ(decoy->getHP(), hp);
}

TEST_F(ItemsTest, SweepClearsOrdinaryEnemiesAndLeavesTheBossAlone) {
    GameScene* layer = startWithStock(1);
    std::vector<engine::WeakRef<EnemySprite>> ordinary;
    for (float x : {0.2f, 0.5f, 0.8f}) {
        ordinary.emplace_back(place(layer, kEnemy01, x * kW, 0.9f * kH));
    }
    EnemySprite* boss = place(layer, kEnemy72, 0.5f * kW, 0.5f * kH);
    const int hp = boss->getHP();

    touchSlot(layer, 3);
    // The Sweep flies to the middle over the enemies and passes the boss without touching it.
    throwTo(layer, 0.2f * kW, 0.9f * kH);
    // The item is spent at the throw, half a second before the sweep begins.
    EXPECT_EQ(layer->sweepCount, 0);
    EXPECT_TRUE(layer->usedSweep);
    // At frame 29 the bomb is still on its way and the enemies are untouched; the next frame
    // starts the sweep.
    frames(29);
    EXPECT_FALSE(layer->sweeping);
    for (const auto& enemy : ordinary) {
        EXPECT_TRUE(enemy);
    }
    frames(1);
    EXPECT_TRUE(layer->sweeping);
    EXPECT_NE(layer->getChildByTag(22), nullptr);
    EXPECT_EQ(layer->currentBomb->getType(), kBomb00);

    frames(5);
    for (const auto& enemy : ordinary) {
        EXPECT_FALSE(enemy);
    }
    EXPECT_EQ(boss->getHP(), hp);
    EXPECT_FALSE(layer->sweeping);
    // The three ordinary enemies count as beaten; the boss adds nothing.
    EXPECT_EQ(layer->beatCount, 3);
}

TEST_F(ItemsTest, CountsGoBackToTheStoreWhenTheBattleCloses) {
    GameScene* layer = startWithStock(2);
    touchSlot(layer, 2);
    throwTo(layer, 0.5f * kW, 0.9f * kH);
    // Big goes from 2 to 1 through the throw and is written back as 1, while the unused Gold must
    // keep its 2.
    layer->savingData();
    EXPECT_EQ(SavedState::get(SavedState::bombBigKey), 1);
    EXPECT_EQ(SavedState::get(SavedState::bombGoldKey), 2);
}

}  // namespace
