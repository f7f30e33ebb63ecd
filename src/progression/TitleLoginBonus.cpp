#include <array>
#include <string>
#include <vector>

#include "app/Animation2.h"
#include "app/Dialog.h"
#include "app/SavedState.h"
#include "app/ServerClock.h"
#include "app/TextSize.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/actions/SpriteAnimation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "progression/DialogFit.h"
#include "scenes/Title.h"

using engine::Director;

namespace {

constexpr const char* kFont = "HiraKakuProN-W6";

// Upper ends (exclusive) of each item's band of a draw modulo 100.
struct Band {
    // Exclusive, so the rows must stay in ascending order for the first match to be the right one.
    int below;
    Title::LoginBonusItem item;
};
// The widths are the odds: 22 in 100 for each of the first four items and 12 in 100 for the energy
// drink.
const std::array<Band, 5> kBands{{
    {22,
     {"bomb_gold.png", "敵を貫通する爆弾です。\nボスに対して\n大ダメージを与えます。",
      &SavedState::bombGoldKey}},
    {44,
     {"bomb_big.png", "爆風が大きい爆弾です。\nボスに対して\n大ダメージを与えます。",
      &SavedState::bombBigKey}},
    {66,
     {"bomb_sweep.png", "画面内の戦闘員を\n一掃する爆弾です。\nボスに対しては効きません。",
      &SavedState::bombSweepKey}},
    {88,
     {"bomb_remote.png", "敵をタッチして\n倒せる爆弾です。\nボスに対しては効きません。",
      &SavedState::bombRemoteKey}},
    {100, {"bomb_energy.png", "スキルゲージを\n満タンにするドリンクです。", &SavedState::bombEnergyKey}},
}};

// The panel and the item description grow in once the blast has shown: after 1.5 s, over 1.5 s.
engine::RefPtr<engine::FiniteTimeAction> revealAction() {
    // The node has to start at scale 0 to stay hidden during the delay. The ease overshoots full
    // size and settles back to it, 3 s after the start.
    return engine::Sequence::create({
        engine::DelayTime::create(1.5f),
        engine::EaseBackOut::create(engine::ScaleTo::create(1.5f, 1.0f)),
    });
}

}  // namespace

// Takes the first band whose end lies above q: 21 gives the gold bomb, 22 the big one, and 88 to
// 99 the energy drink.
const Title::LoginBonusItem& Title::loginBonusItem(int q) {
    for (const Band& band : kBands) {
        if (q < band.below) {
            return band.item;
        }
    }
    // q is a remainder modulo 100; anything past the table is the last row's.
    return kBands.back().item;
}

bool Title::isServerDay(const std::string& body) {
    return ServerClock::parseDay(body).has_value();
}

void Title::loginBonus() {
    const std::string stored = SavedState::get(SavedState::saveDay);
    today = "20140000";

    std::vector<char> answer;
    const bool answered = getServerDate(serverUrl(kServerDayPath), answer);
    const std::string body(answer.begin(), answer.end());
    // An error page or a proxy's notice is no day at all: granting on it would store it as the
    // day the bonus was taken, and the next real day would grant a second bonus.
    if (!answered || !isServerDay(body)) {
        Director::instance()->messageBox(
            "ログインボーナスを受け取るには、ネットワークの設定を有効にしてください。", "ネットワーク未接続");
        mainMenu->setEnabled(true);
        return;
    }
    today = body;
    if (today == stored) {
        mainMenu->setEnabled(true);
        return;
    }

    engine::Sprite* frame =
        openDialog(dialogLayer, 3, kTagBonusDialog, "daialog_frame_03.png", 0.5f, 0.5f, kTagDialogFrame);
    if (frame == nullptr) {
        mainMenu->setEnabled(true);
        return;
    }
    addPicture(frame, "text_login_bonus.png", 0.5f, 0.72f);
    if (auto text = engine::LabelTTF::create("ログインボーナスをゲット！\n１日１回受け取れるよ！", kFont,
                                             TextSize::forBase(48))) {
        Dialog::addAt(frame, text.get(), 0.5f, 0.5f, 0, kTagDialogText);
    }
    engine::Menu* menu = addButtons(
        frame, {
                   {"button_dismiss.png", 0.88f, 0.88f, &Title::buttonMenuCloseCallback},
                   {"button_yes.png", 0.5f, 0.2f, &Title::buttonLoginBounsCallback, false, kTagBonusYes},
               });
    menu->setTag(kTagBonusMenu);
    // mainMenu stays off until the dialog is closed.
}

void Title::buttonLoginBounsCallback(engine::Ref* /*sender*/) {
    engine::LayerColor* layer = dialogLayer.get();
    auto* frame =
        layer != nullptr
            ? dynamic_cast<engine::Sprite*>(DialogFit::frameIn(layer->getChildByTag(kTagDialogFrame)))
            : nullptr;
    if (frame == nullptr) {
        return;
    }
    SavedState::set(SavedState::saveDay, today);
    SavedState::flush();

    if (engine::Node* text = frame->getChildByTag(kTagDialogText)) {
        text->setVisible(false);
    }
    if (engine::Node* menu = frame->getChildByTag(kTagBonusMenu)) {
        if (engine::Node* yes = menu->getChildByTag(kTagBonusYes)) {
            yes->setVisible(false);
        }
    }

    Director* director = Director::instance();
    engine::SpriteFrameCache& frames = director->spriteFrameCache();
    // The blast and the panel share one place, a little below the frame's middle.
    constexpr float kCentreY = 0.48f;

    frames.addSpriteFramesWithFile("atras_blast_big.plist");
    std::vector<engine::RefPtr<engine::SpriteFrame>> blastFrames = Animation2::bigbangAction();
    if (auto blast = engine::Sprite::create("bomb_alpha.png")) {
        Dialog::addAt(frame, blast.get(), 0.5f, kCentreY);
        // Four frames of 0.3 s: the blast is gone at 1.2 s, before the panel grows in.
        blast->runAction(engine::Sequence::create({
            engine::Animate::create(engine::SpriteAnimation::create(blastFrames, 0.3f)),
            engine::CallFuncN::create([this](engine::Node* node) { longinBounsEnd(node); }),
        }));
    }
    frames.removeSpriteFramesFromFile("atras_blast_big.plist");
    if (soundOn) {
        director->audio().playEffect("se_bomb_02.mp3");
    }

    engine::RefPtr<engine::Sprite> panel = engine::Sprite::create("item_panel_active.png");
    if (panel) {
        panel->setScale(0);
        Dialog::addAt(frame, panel.get(), 0.5f, kCentreY);
        panel->runAction(revealAction());
    }

    frames.addSpriteFramesWithFile("bomb2.plist");
    auto label = engine::LabelTTF::create("", kFont, TextSize::forBase(48));
    bonusLabel = label.get();

    const LoginBonusItem& item = loginBonusItem(director->random().next() % 100);
    label->setString(item.description);
    SavedState::add(*item.key, 1);
    SavedState::flush();

    if (auto picture = engine::Sprite::createWithSpriteFrameName(item.frame)) {
        Dialog::addAt(panel.get(), picture.get(), 0.5f, 0.5f);
    }
    label->setScale(0);
    Dialog::addAt(frame, label.get(), 0.5f, 0.2f);
    label->runAction(revealAction());
}

// Last step of the blast's sequence, which passes in the sprite it ran on.
void Title::longinBounsEnd(engine::Node* blast) {
    blast->removeFromParent();
}
