#include <cstdio>
#include <vector>

#include "app/Dialog.h"
#include "app/GoogleAdmob.h"
#include "app/HostCall.h"
#include "app/LobiInterface.h"
#include "app/NendIconModule.h"
#include "app/SavedState.h"
#include "app/ServerClock.h"
#include "app/SocialModule.h"
#include "app/TextSize.h"
#include "battle/GameScene.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/FontRasterizer.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/TransitionCrossFade.h"
#include "engine/core/TransitionShrinkGrow.h"
#include "progression/DialogFit.h"
#include "scenes/Title.h"

using engine::Director;

namespace {

constexpr int kTagResultLayer = 18;
constexpr int kZResultLayer = 13;
constexpr int kTagResultMenu = 47;
constexpr int kZResultMenu = 13;

// Windows at least this tall have room for the icon ads under the results.
constexpr float kTallWindow = 1136;

// The store link is the publisher's: a host setting, empty when the host has none.
constexpr const char* kStoreLinkSetting = "store_link";

void playButtonSound() {
    Director::instance()->audio().playEffect("se_button.mp3");
}

// A picture added to `parent` at fractions of the parent's size; null when the pack lacks it.
engine::Sprite* addPicture(engine::Node* parent, const char* name, float fx, float fy, int z = 0) {
    engine::RefPtr<engine::Sprite> picture = Dialog::createPicture(name);
    if (!picture) {
        return nullptr;
    }
    Dialog::addAt(parent, picture.get(), fx, fy, z);
    return picture.get();
}

// A white number inside a plate, right of the plate's word.
void addPlateNumber(engine::Node* plate, const std::string& text) {
    auto label = engine::LabelTTF::create(text, "arial", TextSize::forBase(48 * 1.2f));
    label->setColor(engine::Color3B{255, 255, 255});
    Dialog::addAt(plate, label.get(), 0.75f, 0.5f);
}

std::string shareText(int score, int maxCombo) {
    char text[256];
    std::snprintf(text, sizeof text, "スマホアプリ『ゼルボリア』無料配信中！ スコア:%d点 最大コンボ数:%d ",
                  score, maxCombo);
    return text + HostCall::setting(kStoreLinkSetting);
}

}  // namespace

void GameScene::savingData() {
    SavedState::set(SavedState::bombGoldKey, goldCount);
    SavedState::set(SavedState::bombBigKey, bigCount);
    SavedState::set(SavedState::bombSweepKey, sweepCount);
    SavedState::set(SavedState::bombRemoteKey, remoteCount);
    SavedState::set(SavedState::bombEnergyKey, energyCount);
    SavedState::set(SavedState::gameKey, false);
    // The souls a continue spent were taken from the store when it was paid: writing the battle's
    // copy back here would undo a purchase credited since (a late store result, a shop).
    SavedState::flush();
}

std::string GameScene::formatScore(int value) {
    char text[32];
    if (value <= 999) {
        std::snprintf(text, sizeof text, "%d", value);
    } else if (value <= 999999) {
        std::snprintf(text, sizeof text, "%d,%03d", value / 1000, value % 1000);
    } else {
        std::snprintf(text, sizeof text, "%d,%03d,%03d", value / 1000000, value / 1000 % 1000, value % 1000);
    }
    return text;
}

void GameScene::preloadEndOfBattle() {
    // What daialogResult, loadGameLife, daialogContinue and daialogQuest make, each variant
    // included (a record, a quest or a tip); a picture left out is only decoded late.
    engine::Director* director = engine::Director::instance();
    director->textureCache().preloadInBackground({"daialog_frame_02.png", "label_newrecored.png",
                                                  "fuse_01.png",          "fuse_02.png",
                                                  "text_result.png",      "label_score.png",
                                                  "label_combo.png",      "button_top.png",
                                                  "button_retry.png",     "button_shop_menu.png",
                                                  "button_line.png",      "button_twitter.png",
                                                  "button_review.png",    "heart.png",
                                                  "text_full.png",        "daialog_frame_03.png",
                                                  "text_continue.png",    "label_soul.png",
                                                  "button_shop_soul.png", "button_yes.png",
                                                  "button_no.png",        "daialog_frame_04.png",
                                                  "text_quest.png",       "text_tips.png"});
    // The hearts' digits: a small page, read now rather than in the frame of the dialogs.
    director->fontCache().fontForFile("number_heart.fnt");
    // The dialogs' two text faces: opening a face at a new size reads the font file, which is
    // done now by measuring a space.
    if (engine::FontRasterizer* fonts = director->fontRasterizer()) {
        fonts->measure("HiraKakuProN-W6", TextSize::forBase(48), " ", {}, engine::TextAlignment::Left);
        fonts->measure("arial", TextSize::forBase(48 * 1.2f), " ", {}, engine::TextAlignment::Left);
    }
}

void GameScene::daialogResult() {
    const float w = winSize.width;
    const float h = winSize.height;
    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), kZResultLayer, kTagResultLayer);

    engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame("daialog_frame_02.png");
    if (!frame) {
        return;
    }
    const float centreY = (h >= kTallWindow ? 0.6f : 0.55f) * h;
    DialogFit::addOnScreen(dim.get(), frame.get(), {0.5f * w, centreY});
    resultFrame = frame.get();

    // Only a better score is a record; written at once so that closing the game keeps it.
    if (score > SavedState::get(SavedState::highscore)) {
        SavedState::set(SavedState::highscore, score);
        SavedState::flush();
        addPicture(frame.get(), "label_newrecored.png", 0.5f, 0.7f);
    }

    loadGameLife();

    addPicture(frame.get(), "fuse_01.png", 0.5f, 0.9f);
    addPicture(frame.get(), "text_result.png", 0.5f, 0.82f);
    float scorePlateHeight = 0;
    if (engine::Sprite* plate = addPicture(frame.get(), "label_score.png", 0.5f, 0.6f)) {
        addPlateNumber(plate, formatScore(score));
        scorePlateHeight = plate->contentSize().height;
    }
    if (engine::Sprite* plate = addPicture(frame.get(), "label_combo.png", 0.5f, 0.6f)) {
        plate->setPosition(plate->positionX(), plate->positionY() - scorePlateHeight);
        addPlateNumber(plate, std::to_string(maxCombo));
    }

    addPicture(frame.get(), "fuse_01.png", 0.5f, 0.4f);
    addPicture(frame.get(), "fuse_02.png", 0.5f, 0.25f);
    addPicture(frame.get(), "fuse_01.png", 0.5f, 0.1f);

    resultMenu = Dialog::addButtons(
        frame.get(),
        {
            {"button_top.png", 0.27f, 0.4f, [this](engine::Ref* sender) { buttonTopCallback(sender); }},
            {"button_retry.png", 0.73f, 0.4f, [this](engine::Ref* sender) { buttonRetry(sender); }},
            {"button_shop_menu.png", 0.5f, 0.25f,
             [this](engine::Ref* sender) { buttonItemshopCallback(sender); }},
            {"button_line.png", 0.15f, 0.1f, [this](engine::Ref* sender) { buttonLineCallback(sender); }},
            {"button_twitter.png", 0.4f, 0.1f,
             [this](engine::Ref* sender) { buttonTwitterCallback(sender); }},
            {"button_review.png", 0.75f, 0.1f, [this](engine::Ref* sender) { buttonReviewCallback(sender); }},
        },
        kZResultMenu, kTagResultMenu);

    // A lost network loses these scores for the board: nothing is queued for later.
    if (checkNetwork(true, "ネットワークを有効にすると\nスコアを記録することができます。")) {
        LobiInterface::sendRanking("rank_combo", maxCombo, chara);
        LobiInterface::sendRanking("rank_score", score, chara);
    }
}

bool GameScene::checkNetwork(bool showMessage, const std::string& message) {
    std::vector<char> answer;
    if (getServerDate(serverUrl(kServerDayPath), answer)) {
        return true;
    }
    if (showMessage) {
        Director::instance()->messageBox(message, "ネットワーク未接続");
    }
    return false;
}

void GameScene::buttonTopCallback(engine::Ref* /*sender*/) {
    auto* director = Director::instance();
    if (soundOn) {
        playButtonSound();
        director->audio().stopBackgroundMusic();
    }
    // Detaching may drop the scene's last reference to this layer; the rest of the call needs it.
    engine::RefPtr<GameScene> self(this);
    removeFromParentAndCleanup(true);
    removeAllChildren(true);
    unscheduleUpdate();
    adStop();
    director->replaceScene(engine::TransitionShrinkGrow::create(1.0f, Title::scene()));
}

void GameScene::buttonRetry(engine::Ref* /*sender*/) {
    unscheduleUpdate();
    auto& audio = Director::instance()->audio();
    if (soundOn) {
        playButtonSound();
        // A short non-looping track in place of the old one silences whatever was playing.
        audio.setBackgroundMusicVolume(0);
        audio.playBackgroundMusic("se_button.mp3", false);
    }
    if (!useLife()) {
        return;
    }
    SavedState::set(SavedState::gameKey, true);
    const bool second = chara == 1;
    const int plays = SavedState::add(second ? SavedState::playCount02 : SavedState::playCount01, 1);
    if (plays >= 3) {
        SavedState::set(SavedState::questIllust(second ? 4 : 3), true);
    }
    if (plays >= 7) {
        SavedState::set(SavedState::questBgm(second ? 2 : 1), true);
    }
    SavedState::flush();
    adStop();
    Director::instance()->replaceScene(
        engine::TransitionCrossFade::create(1.0f, GameScene::sceneWithParam(chara, gameMode)));
}

std::string GameScene::lineShareText() const {
    return shareText(score, maxCombo);
}

std::string GameScene::twitterShareText() const {
    return shareText(score, maxCombo) + " ＃ゼルボリア";
}

void GameScene::buttonLineCallback(engine::Ref* /*sender*/) {
    SocialModule::openLineDialog(lineShareText());
}

void GameScene::buttonTwitterCallback(engine::Ref* /*sender*/) {
    SocialModule::openTweetDialog(twitterShareText());
}

void GameScene::buttonReviewCallback(engine::Ref* /*sender*/) {
    SocialModule::openReviewDialog();
}

void GameScene::adStart() {
    const float w = winSize.width;
    const float h = winSize.height;
    if (h >= kTallWindow) {
        NendIconModule::createNADIconLoader(NendIconModule::iconApiKey(), NendIconModule::iconSpotId());
        // 100 points above 0.13h: the row sits under the results frame, clear of the banner.
        for (float fx : {0.1f, 0.4f, 0.7f}) {
            NendIconModule::createNADIconView(fx * w, 0.13f * h + 100);
        }
        NendIconModule::load();
    }
    GoogleAdmob::viewAdmob();
}

void GameScene::adStop() {
    if (winSize.height >= kTallWindow) {
        NendIconModule::hideNADIconView();
        NendIconModule::release();
    }
    GoogleAdmob::hideAdmob();
}
