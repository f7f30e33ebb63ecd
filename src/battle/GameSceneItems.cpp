#include <string>

#include "app/Animation.h"
#include "app/SavedState.h"
#include "battle/GameScene.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/SpriteAnimation.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/Sprite.h"

using engine::Director;

namespace {

// Slot i (0 normal, 1 Gold, 2 Big, 3 Sweep, 4 Remote, 5 Energy) has its panel at tag 200 + i, its
// selection frame at 300 + i and its icon at 29 + i.
constexpr int kSlots = 6;
constexpr int kTagFirstPanel = 200;
constexpr int kTagFirstFrame = 300;
constexpr int kTagFirstIcon = 29;
// Only the frames of the five throwable kinds are ever switched; Energy's stays hidden.
constexpr int kSwitchedFrames = 5;
constexpr int kTagSweepExplosion = 22;

const int kIconKinds[kSlots] = {kBomb00, kBomb01, kBomb02, kBomb03, kBomb04, kBomb06};

}  // namespace

void GameScene::createItem() {
    const float w = winSize.width;
    const float h = winSize.height;
    auto* textures = &Director::instance()->textureCache();
    float panelWidth = 0;
    float slotX[kSlots] = {};
    for (int i = 0; i < kSlots; ++i) {
        auto panel = engine::Sprite::create("item_panel_active.png");
        if (panel && i == 0) {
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
            addChild(icon.get(), 9, kTagFirstIcon + i);
        }
    }

    goldCount = SavedState::get(SavedState::bombGoldKey);
    bigCount = SavedState::get(SavedState::bombBigKey);
    sweepCount = SavedState::get(SavedState::bombSweepKey);
    remoteCount = SavedState::get(SavedState::bombRemoteKey);
    energyCount = SavedState::get(SavedState::bombEnergyKey);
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

// Selecting and using items from the tray is completed with the item rule; until then a touch
// on the tray goes on to the throw.
GameScene::TrayTouch GameScene::trayTouch(const engine::Vec2& /*location*/) {
    return TrayTouch::Continue;
}

void GameScene::showSelectionFrame(int k) {
    for (int i = 0; i < kSwitchedFrames; ++i) {
        if (engine::Node* frame = getChildByTag(kTagFirstFrame + i)) {
            frame->setVisible(i == k);
        }
    }
}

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

void GameScene::sweepEnemy() {
    if (auto explosion = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png")) {
        explosion->setPosition(0.5f * winSize.width, 0.6f * winSize.height);
        explosion->setScale(3.0f);
        explosion->setOpacity(192);
        auto animation = engine::SpriteAnimation::create(Animation::bigbangAction(), 0.2f);
        explosion->runAction(
            engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
        addChild(explosion.get(), 8, kTagSweepExplosion);
    }
    sweeping = true;
    deleteBomb(currentBomb.get());
    createBomb();
    if (soundOn) {
        Director::instance()->audio().playEffect("se_bomb_02.mp3");
    }
}
