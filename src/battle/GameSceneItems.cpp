/*
 * Runs the item tray: it builds the six slots, answers touches on them and keeps stock, count
 * labels and panels in step. createItem must come first, because the other methods find panels,
 * frames and icons by the tags it gives them. trayTouch changes the selected bomb or uses Energy,
 * and while Remote is selected it sends touches on to remoteTouch. Throwable items are paid for in
 * useItemOnThrow, Remote on each hit, and Energy at the touch itself. Brief balloon messages tell
 * the player why a touch had no effect.
 */
#include <string>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/SpriteAnimation.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

using engine::Director;

namespace {

// Slot i (0 normal, 1 Gold, 2 Big, 3 Sweep, 4 Remote, 5 Energy) has its panel at tag 200 + i, its
// selection frame at 300 + i and its icon at the table's first tray icon + i.
constexpr int kSlots = 6;
constexpr int kTagFirstPanel = 200;
constexpr int kTagFirstFrame = 300;
// Only the frames of the five throwable kinds are ever switched; Energy's stays hidden.
constexpr int kSwitchedFrames = 5;
constexpr int kTagSweepExplosion = 22;
// Tag of the action that hides a brief balloon message.
constexpr int kTagBalloonHide = 4401;
constexpr int kRemoteSlot = 4;
constexpr int kEnergySlot = 5;

constexpr int kEnemyDecoy = 1032;

// Indexed by slot. The last slot holds kBomb06, so a bomb kind cannot be worked out from its slot
// number alone.
const int kIconKinds[kSlots] = {kBomb00, kBomb01, kBomb02, kBomb03, kBomb04, kBomb06};

void greyPanel(GameScene& scene, int slot) {
    if (auto* panel = dynamic_cast<engine::Sprite*>(scene.getChildByTag(kTagFirstPanel + slot))) {
        if (auto* none = Director::instance()->textureCache().addImage("item_panel_none.png")) {
            panel->setTexture(none);
        }
    }
}

}  // namespace

// Builds panels and hidden frames first, then icons, then reads the stock and adds the count
// labels. The positions from the first loop are shared by the later ones.
void GameScene::createItem() {
    const float w = winSize.width;
    const float h = winSize.height;
    auto* textures = &Director::instance()->textureCache();
    float panelWidth = 0;
    float slotX[kSlots] = {};
    for (int i = 0; i < kSlots; ++i) {
        auto panel = engine::Sprite::create("item_panel_active.png");
        if (panel && i == 0) {
            // The first panel's width spaces the whole row. On a screen 640 wide with panels of
            // 90, slot 2 stands at 96 + 2 * 90 * 1.05 = 285.
            panelWidth = panel->contentSize().width;
        }
        slotX[i] = 0.15f * w + i * panelWidth * 1.05f;
        if (panel) {
            panel->setPosition(slotX[i], 0.045f * h);
            addChild(panel.get(), 9, kTagFirstPanel + i);
        }
        if (auto frame = engine::Sprite::createWithSpriteFrameName("item_frame.png")) {
            frame->setPosition(slotX[i], 0.045f * h);
            frame->setVisible(false);
            addChild(frame.get(), 9, kTagFirstFrame + i);
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        if (auto icon = BombSprite::create(kIconKinds[i])) {
            icon->setPosition(slotX[i], 0.045f * h);
            addChild(icon.get(), tags().firstTrayIcon.z, tags().firstTrayIcon.tag + i);
        }
    }

    // Loaded once into the scene's own counters, which the methods below then change directly.
    goldCount = SavedState::get(SavedState::bombGoldKey);
    bigCount = SavedState::get(SavedState::bombBigKey);
    sweepCount = SavedState::get(SavedState::bombSweepKey);
    remoteCount = SavedState::get(SavedState::bombRemoteKey);
    energyCount = SavedState::get(SavedState::bombEnergyKey);
    // Slot 0 is the normal bomb, which has no stock; its entry only keeps the index equal to the
    // slot, and the loops start at 1.
    const int counts[kSlots] = {0, goldCount, bigCount, sweepCount, remoteCount, energyCount};
    for (int i = 1; i < kSlots; ++i) {
        if (counts[i] < 1) {
            if (auto* panel = dynamic_cast<engine::Sprite*>(getChildByTag(kTagFirstPanel + i))) {
                if (auto* none = textures->addImage("item_panel_none.png")) {
                    panel->setTexture(none);
                }
            }
        }
    }

    // Addresses of the label members, so one loop can fill them. Slot 0 has none and must not be
    // written through.
    engine::LabelBMFont** labels[kSlots] = {nullptr,          &goldCountLabel,   &bigCountLabel,
                                            &sweepCountLabel, &remoteCountLabel, &energyCountLabel};
    for (int i = 1; i < kSlots; ++i) {
        auto label = engine::LabelBMFont::create(std::to_string(counts[i]), "number_bomb.fnt");
        *labels[i] = label.get();
        if (label) {
            label->setPosition(slotX[i], 0.09f * h);
            addChild(label.get(), 9);
        }
    }
}

// Handles a touch against the tray. Consumed means the touch is used up, Continue that the caller
// may go on with it. Picking a throwable bomb does not end the method, so the touch that selects
// Remote also reaches remoteTouch below.
GameScene::TrayTouch GameScene::trayTouch(const engine::Vec2& location) {
    const auto touched = [this, &location](int slot) {
        engine::Node* icon = getChildByTag(tags().firstTrayIcon.tag + slot);
        return icon != nullptr && icon->boundingBox().containsPoint(location);
    };

    if (touched(0)) {
        selectedBomb = kBomb00;
        showSelectionFrame(0);
        replaceHandBomb();
        invisibleBalloon();
    }
    struct Item {
        int slot;
        int kind;
        const int* count;
        const char* event;
    };
    const Item items[] = {
        {1, kBomb01, &goldCount, "Bomb_Gold"},
        {2, kBomb02, &bigCount, "Bomb_Big"},
        {3, kBomb03, &sweepCount, "Bomb_Sweep"},
        {4, kBomb04, &remoteCount, "Bomb_Remote"},
    };
    for (const Item& item : items) {
        if (!touched(item.slot)) {
            continue;
        }
        // With nothing in stock the earlier selection and the bomb in the hand stay as they are.
        if (*item.count < 1) {
            showBalloonBriefly("アイテム切れ！");
            continue;
        }
        selectedBomb = item.kind;
        showSelectionFrame(item.slot);
        replaceHandBomb();
        invisibleBalloon();
        GoogleAnalyticsTracker::sendEvent("GameScene", "Button", item.event, 1);
    }
    // Energy is used on the spot and not selected, so the bomb in the hand is left alone. The
    // touch is consumed either way and does not reach remoteTouch.
    if (touched(kEnergySlot)) {
        if (energyCount > 0) {
            engine::ProgressTimer* bar = skillGauge();
            // A full gauge takes nothing from the stock.
            if (bar != nullptr && bar->percentage() < 100) {
                --energyCount;
                refreshItemSlot(kEnergySlot);
                skillButton();
                bar->setPercentage(100);
            }
            invisibleBalloon();
            if (energyCount <= 0) {
                greyPanel(*this, kEnergySlot);
            }
            usedEnergy = true;
            GoogleAnalyticsTracker::sendEvent("GameScene", "Button", "Bomb_Energy", 1);
        } else {
            showBalloonBriefly("アイテム切れ！");
            greyPanel(*this, kEnergySlot);
        }
        return TrayTouch::Consumed;
    }
    if (selectedBomb == kBomb04) {
        remoteTouch(location);
        return TrayTouch::Consumed;
    }
    return TrayTouch::Continue;
}

// Destroys the visible enemies under the finger, at one item each. Two overlapping enemies cost
// two items if the stock allows; with one left, only the first is hit. With no visible enemy, no
// message appears.
void GameScene::remoteTouch(const engine::Vec2& location) {
    if (remoteCount < 1) {
        greyPanel(*this, kRemoteSlot);
        return;
    }
    // bombHit takes enemies off the layer, which would disturb a walk over its live list of
    // children.
    for (const auto& node : enemyLayer->childrenSnapshot()) {
        auto* enemy = dynamic_cast<EnemySprite*>(node.get());
        // The walk is over a snapshot: an enemy destroyed meanwhile has left the layer.
        if (enemy == nullptr || enemy->parent() != enemyLayer || !enemy->isVisible()) {
            continue;
        }
        // The decoy counts as a miss even when it is touched squarely.
        if (!enemy->boundingBox().containsPoint(location) || enemy->getType() == kEnemyDecoy) {
            showBalloon(remoteMissText());
            continue;
        }
        // As in a sweep, the enemy is its own hitter, which puts the labels at its position.
        bombHit(enemy, enemy);
        --remoteCount;
        usedRemote = true;
        refreshItemSlot(kRemoteSlot);
        // The last item hands the player back a normal bomb. If Remote stayed selected, trayTouch
        // would keep consuming touches for an empty stock.
        if (remoteCount == 0) {
            selectedBomb = kBomb00;
            showSelectionFrame(0);
            createBomb();
            greyPanel(*this, kRemoteSlot);
            invisibleBalloon();
            if (auto* text = dynamic_cast<engine::LabelTTF*>(getChildByTag(tags().balloonText.tag))) {
                text->setString("");
            }
            break;
        }
    }
}

const char* GameScene::remoteMissText() const {
    return "敵にタッチ！";
}

void GameScene::replaceHandBomb() {
    // createBomb itself removes a bomb that waits in the hand; one already thrown flies on.
    createBomb();
}

// Shows a message that stays until invisibleBalloon is called. The balloon and its text are
// separate nodes, and either may be absent.
void GameScene::showBalloon(const std::string& text) {
    engine::Node* balloon = getChildByTag(tags().balloon.tag);
    if (balloon != nullptr) {
        // A new message outlives the hiding of an earlier brief one.
        balloon->stopActionByTag(kTagBalloonHide);
        balloon->setVisible(true);
    }
    if (auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(tags().balloonText.tag))) {
        label->setString(text);
        label->setVisible(true);
    }
}

void GameScene::showBalloonBriefly(const std::string& text) {
    showBalloon(text);
    engine::Node* balloon = getChildByTag(tags().balloon.tag);
    if (balloon == nullptr) {
        return;
    }
    engine::RefPtr<GameScene> self(this);
    auto hide = engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::CallFunc::create([self] { self->invisibleBalloon(); })});
    // The tag is what lets showBalloon find and stop this action.
    hide->setTag(kTagBalloonHide);
    balloon->runAction(hide);
}

// Shows frame k and hides the other switched ones; a k outside 0 to 4 hides them all.
void GameScene::showSelectionFrame(int k) {
    for (int i = 0; i < kSwitchedFrames; ++i) {
        if (engine::Node* frame = getChildByTag(kTagFirstFrame + i)) {
            frame->setVisible(i == k);
        }
    }
}

// Copies a slot's stock to its label and panel, so it must be called after the count has changed.
// A rise from 0 to 1 makes the panel active again. Slot 0 and unknown slots are ignored.
void GameScene::refreshItemSlot(int slot) {
    int count = 0;
    engine::LabelBMFont* label = nullptr;
    switch (slot) {
        case 1:
            count = goldCount;
            label = goldCountLabel;
            break;
        case 2:
            count = bigCount;
            label = bigCountLabel;
            break;
        case 3:
            count = sweepCount;
            label = sweepCountLabel;
            break;
        case 4:
            count = remoteCount;
            label = remoteCountLabel;
            break;
        case 5:
            count = energyCount;
            label = energyCountLabel;
            break;
        default:
            return;
    }
    if (label != nullptr) {
        label->setString(std::to_string(count));
    }
    if (auto* panel = dynamic_cast<engine::Sprite*>(getChildByTag(kTagFirstPanel + slot))) {
        const char* file = count < 1 ? "item_panel_none.png" : "item_panel_active.png";
        if (auto* texture = Director::instance()->textureCache().addImage(file)) {
            panel->setTexture(texture);
        }
    }
}

// Charges the selected item when it is thrown. Normal bombs are free and Remote is charged in
// remoteTouch, so neither appears here. The stock is not checked, so the caller must throw these
// kinds only while at least one is left.
void GameScene::useItemOnThrow() {
    switch (selectedBomb) {
        case kBomb02:
            --bigCount;
            usedBig = true;
            refreshItemSlot(2);
            break;
        case kBomb03:
            --sweepCount;
            usedSweep = true;
            refreshItemSlot(3);
            break;
        case kBomb01:
            --goldCount;
            usedGold = true;
            refreshItemSlot(1);
            break;
        default:
            break;
    }
}

// Starts a sweep. The large explosion is only a picture: it sits on the scene, not on the blast
// layer, and sets off no chain. The hits come from the flag set below.
void GameScene::sweepEnemy() {
    if (auto explosion = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png")) {
        explosion->setScale(3.0f);
        // About three quarters opaque, so the enemies remain visible behind it.
        explosion->setOpacity(192);
        auto animation = engine::SpriteAnimation::create(Animation::bigbangAction(), 0.2f);
        explosion->runAction(
            engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
        explosion->setTag(kTagSweepExplosion);
        Dialog::addAt(this, explosion.get(), 0.5f, 0.6f, 8);
    }
    // From now on testContacts hits each existing enemy it is given, until advanceSweep has
    // counted the frames and clears the flag.
    sweeping = true;
    replaceHandBomb();
    if (soundOn) {
        Director::instance()->audio().playEffect("se_bomb_02.mp3");
    }
}
