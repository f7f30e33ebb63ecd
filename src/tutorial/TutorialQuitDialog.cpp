// The quit dialog of the tutorial's pause button, and the way back to the title.
#include "app/Dialog.h"
#include "app/TextSize.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "engine/core/TransitionShrinkGrow.h"
#include "scenes/Title.h"
#include "tutorial/TutorialLayer.h"

using engine::Director;

namespace {

constexpr int kTagQuitDialog = 21;
constexpr int kZQuitDialog = 19;

}  // namespace

void TutorialLayer::buttonRetiredCallback(engine::Ref* /*sender*/) {
    if (soundOn) {
        Director::instance()->audio().playEffect("se_button.mp3");
    }
    if (pauseMenu != nullptr) {
        pauseMenu->setVisible(false);
        pauseMenu->setEnabled(false);
    }
    playing = false;
    // The frame step waits under the dialog: with `playing` off a thief crossing the steal line
    // would be taken away without its theft, and the boss lesson would wait for ever for a loss
    // that never comes. The script's clock and the robots' walks go on; thefts are made up on
    // resuming. The skills, the only other freeze, hide the quit button while they run.
    pauseSchedulerAndActions();

    auto dialog = Dialog::createDimLayer();
    if (auto frame = Dialog::createPopUpFrame("daialog_frame_none.png")) {
        auto title = engine::LabelTTF::create("チュートリアルを終了します", "HiraKakuProN-W6",
                                              TextSize::forBase(48 * 1.2f));
        Dialog::addAt(frame.get(), title.get(), 0.5f, 0.72f);
        auto question =
            engine::LabelTTF::create("よろしいですか？", "HiraKakuProN-W6", TextSize::forBase(48));
        Dialog::addAt(frame.get(), question.get(), 0.5f, 0.5f);
        Dialog::addButtons(
            frame.get(),
            {
                {"button_yes.png", 0.28f, 0.2f, [this](engine::Ref* sender) { buttonExitCallback(sender); }},
                {"button_no.png", 0.72f, 0.2f, [this](engine::Ref* sender) { buttonResumeCallback(sender); }},
            });
        Dialog::addAt(dialog.get(), frame.get(), 0.5f, 0.5f);
    }
    addChild(dialog.get(), kZQuitDialog, kTagQuitDialog);
}

void TutorialLayer::buttonResumeCallback(engine::Ref* /*sender*/) {
    if (soundOn) {
        Director::instance()->audio().playEffect("se_button.mp3");
    }
    removeChildByTag(kTagQuitDialog);
    if (pauseMenu != nullptr) {
        pauseMenu->setVisible(true);
        pauseMenu->setEnabled(true);
    }
    playing = true;
    resumeSchedulerAndActions();
}

void TutorialLayer::buttonExitCallback(engine::Ref* /*sender*/) {
    auto* director = Director::instance();
    if (soundOn) {
        auto& audio = director->audio();
        // The fever's music is an effect: it would play on over the title.
        if (fever) {
            audio.stopAllEffects();
        }
        audio.playEffect("se_button.mp3");
        audio.stopBackgroundMusic();
    }
    playing = false;
    tapEnabled = false;
    setTouchEnabled(false);
    if (scriptClock != nullptr) {
        scriptClock->stopAllActions();
    }
    // Every pending step, the robots' timers, the fever waves and the per-frame step.
    unscheduleAllSelectors();
    stopAllActions();
    removeAllChildren();
    // The children are gone: no field may name them any more.
    comboLabel = nullptr;
    chainLabel = nullptr;
    scoreDigitLabels.fill(nullptr);
    goldCountLabel = bigCountLabel = sweepCountLabel = remoteCountLabel = energyCountLabel = nullptr;
    girl = background1 = background2 = nullptr;
    currentBomb = nullptr;
    starBatch = comboTextBatch = chainTextBatch = nullptr;
    blastLayer = enemyLayer = bombLayer = nullptr;
    pauseMenu = nullptr;
    messageWindow = nullptr;
    messageText = nullptr;
    tapIcon = pointerFinger = trayFinger = nullptr;
    treasureLayer = nullptr;
    firstGirl = secondGirl = nullptr;
    scriptClock = nullptr;
    director->replaceScene(engine::TransitionShrinkGrow::create(0.8f, Title::scene()));
}
