#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/TextSize.h"
#include "battle/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"

using engine::Director;

namespace {

constexpr int kTagPauseLayer = 13;
constexpr int kZPauseLayer = 12;
constexpr int kTagRetireLayer = 19;
constexpr int kZRetireLayer = 18;
// The retire question's texts sit over the frame's own drawing.
constexpr int kZRetireTexts = 13;
// The pause dialog's menu, on its frame: the retire question covers its buttons.
constexpr int kTagPauseButtons = 1;

}  // namespace

void GameScene::freezeField(bool frozen) {
    if (frozen) {
        pauseSchedulerAndActions();
    } else {
        resumeSchedulerAndActions();
    }
    if (enemyLayer == nullptr) {
        return;
    }
    for (engine::Node* enemy : enemyLayer->children()) {
        if (frozen) {
            enemy->pauseSchedulerAndActions();
        } else {
            enemy->resumeSchedulerAndActions();
        }
    }
}

void GameScene::buttonPauseCallback(engine::Ref* /*sender*/) {
    // Between the last steal and the results the battle is already lost: a pause then would
    // hold back the results, and resuming would hand the field back to the player.
    if (!playing) {
        return;
    }
    GoogleAnalyticsTracker::sendEvent("GameScene", "Button", "pause", 1);
    if (soundOn) {
        auto& audio = Director::instance()->audio();
        audio.playEffect("se_button.mp3");
        audio.pauseBackgroundMusic();
    }
    setKeypadEnabled(false);
    if (pauseMenu != nullptr) {
        pauseMenu->setEnabled(false);
        pauseMenu->setVisible(false);
    }
    playing = false;
    freezeField(true);

    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), kZPauseLayer, kTagPauseLayer);
    engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame("daialog_frame_03.png");
    if (!frame) {
        return;
    }
    Dialog::addAt(dim.get(), frame.get(), 0.5f, 0.5f);
    if (auto title = Dialog::createPicture("text_pause.png")) {
        Dialog::addAt(frame.get(), title.get(), 0.5f, 0.85f);
    }
    // The fuses run behind the buttons, on the frame.
    for (float fy : {0.55f, 0.3f}) {
        Dialog::addAt(frame.get(), Dialog::createPicture("fuse_02.png").get(), 0.5f, fy);
    }
    Dialog::addButtons(
        frame.get(),
        {
            {"button_resume.png", 0.5f, 0.55f, [this](engine::Ref* sender) { buttonResumeCallback(sender); }},
            {"button_retired.png", 0.5f, 0.3f,
             [this](engine::Ref* sender) { buttonRetiredCallback(sender); }},
        },
        0, kTagPauseButtons);
}

void GameScene::buttonResumeCallback(engine::Ref* /*sender*/) {
    if (soundOn) {
        auto& audio = Director::instance()->audio();
        audio.playEffect("se_button.mp3");
        audio.resumeBackgroundMusic();
    }
    removeChildByTag(kTagPauseLayer, true);
    setKeypadEnabled(true);
    if (pauseMenu != nullptr) {
        pauseMenu->setEnabled(true);
        pauseMenu->setVisible(true);
    }
    playing = true;
    freezeField(false);
}

// The pause dialog's buttons, which lie under the retire question and must not answer it.
static void enablePauseButtons(GameScene& scene, bool enabled) {
    engine::Node* dim = scene.getChildByTag(kTagPauseLayer);
    if (dim == nullptr || dim->children().empty()) {
        return;
    }
    if (auto* menu = dynamic_cast<engine::Menu*>(dim->children().front()->getChildByTag(kTagPauseButtons))) {
        menu->setEnabled(enabled);
    }
}

void GameScene::buttonRetiredCallback(engine::Ref* /*sender*/) {
    Dialog::playButtonSound(soundOn);
    enablePauseButtons(*this, false);
    auto layer = engine::Layer::create();
    addChild(layer.get(), kZRetireLayer, kTagRetireLayer);
    engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame("daialog_frame_none.png");
    if (!frame) {
        return;
    }
    Dialog::addAt(layer.get(), frame.get(), 0.5f, 0.5f);

    auto question =
        engine::LabelTTF::create("ゲームを終了します", "HiraKakuProN-W6", TextSize::forBase(48 * 1.5f));
    Dialog::addAt(frame.get(), question.get(), 0.5f, 0.8f, kZRetireTexts);
    auto sure = engine::LabelTTF::create("よろしいですか？", "HiraKakuProN-W6", TextSize::forBase(48));
    Dialog::addAt(frame.get(), sure.get(), 0.5f, 0.55f, kZRetireTexts);

    Dialog::addButtons(
        frame.get(),
        {
            {"button_yes.png", 0.25f, 0.25f, [this](engine::Ref* sender) { buttonExitCallback(sender); }},
            {"button_no.png", 0.75f, 0.25f, [this](engine::Ref* sender) { buttonCancelCallback(sender); }},
        });
}

void GameScene::buttonCancelCallback(engine::Ref* /*sender*/) {
    Dialog::playButtonSound(soundOn);
    removeChildByTag(kTagRetireLayer, true);
    enablePauseButtons(*this, true);
}

void GameScene::buttonExitCallback(engine::Ref* sender) {
    // What was spent and bought is kept; what the battle would have unlocked is not.
    savingData();
    buttonTopCallback(sender);
}
