#include <algorithm>
#include <climits>

#include "app/Dialog.h"
#include "app/SavedState.h"
#include "battle/GameScene.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "progression/GameLife.h"

// The hearts as the results show them: on the results frame, and spent by retry. The rules and
// the places where character select differs are in GameLife.

namespace {

const GameLife::Variant& kVariant = GameLife::kBattle;

GameLife::Labels labelsOf(const GameScene& scene) {
    return {scene.heartCountLabel.get(),
            {scene.timerDigitLabels[0].get(), scene.timerDigitLabels[1].get(),
             scene.timerDigitLabels[2].get(), scene.timerDigitLabels[3].get()},
            scene.timerColonLabel.get(),
            scene.fullLabel.get()};
}

}  // namespace

void GameScene::loadGameLife() {
    // The display belongs on the results frame; without one (a battle closed some other way) it
    // goes on the battle layer so the hearts still count.
    engine::Node* parent = resultFrame ? static_cast<engine::Node*>(resultFrame.get()) : this;
    if (auto heart = GameLife::createPicture(kVariant, "heart.png")) {
        Dialog::addAt(parent, heart.get(), 0.5f, 0.94f);
        heartIcon = heart.get();
    }
    const GameLife::Hearts hearts = GameLife::read(kVariant);
    lifeCount = hearts.lifeCount;
    leftTime = hearts.leftTime;
    const long long elapsed = GameLife::elapsedSinceSave();

    if (auto label = engine::LabelBMFont::create(GameLife::countText(lifeCount), "number_heart.fnt")) {
        Dialog::addAt(parent, label.get(), 0.65f, 0.935f, 13);
        heartCountLabel = label.get();
    }
    const float digitX[4] = {0.79f, 0.83f, 0.91f, 0.95f};
    for (size_t i = 0; i < timerDigitLabels.size(); ++i) {
        if (auto digit = engine::LabelBMFont::create("", "number_score.fnt")) {
            Dialog::addAt(parent, digit.get(), digitX[i], 0.94f, 13);
            timerDigitLabels[i] = digit.get();
        }
    }
    if (auto colon = engine::LabelBMFont::create(":", "number_score.fnt")) {
        Dialog::addAt(parent, colon.get(), 0.87f, 0.94f, 13);
        timerColonLabel = colon.get();
    }
    if (auto full = GameLife::createPicture(kVariant, "text_full.png")) {
        full->setVisible(false);
        Dialog::addAt(parent, full.get(), 0.87f, 0.94f, 13);
        fullLabel = full.get();
    }
    recoveryTime(static_cast<int>(std::min<long long>(elapsed, INT_MAX)));
}

void GameScene::saveGameLife() {
    GameLife::save({lifeCount, leftTime});
}

void GameScene::recoveryTime(int elapsedSeconds) {
    GameLife::Hearts hearts{lifeCount, leftTime};
    const GameLife::Timer timer = GameLife::recover(hearts, labelsOf(*this), elapsedSeconds);
    lifeCount = hearts.lifeCount;
    leftTime = hearts.leftTime;
    if (timer == GameLife::Timer::Run) {
        schedule(&GameScene::lifeTimer, 1.0f);
    }
}

void GameScene::lifeTimer(float /*dt*/) {
    GameLife::Hearts hearts{lifeCount, leftTime};
    const GameLife::Timer timer = GameLife::timerTick(hearts, labelsOf(*this));
    lifeCount = hearts.lifeCount;
    leftTime = hearts.leftTime;
    if (timer != GameLife::Timer::Run) {
        unschedule(&GameScene::lifeTimer);
    }
    if (timer == GameLife::Timer::Restart) {
        schedule(&GameScene::lifeTimer, 1.0f);
    }
}

bool GameScene::useLife() {
    if (lifeCount == 0) {
        if (resultMenu) {
            resultMenu->setEnabled(false);
        }
        GameLife::RefillDialog dialog =
            GameLife::createRefillDialog([this](engine::Ref* sender) { buttonSoulPurchase(sender); },
                                         [this](engine::Ref* sender) { buttonLifePurchase(sender); },
                                         [this](engine::Ref* sender) { buttonDismissCallback2(sender); });
        addChild(dialog.layer.get(), kVariant.dialogZ, kVariant.dialogTag);
        lifeDialogMenu = dialog.menu;
        soulCountLabel = dialog.soulCountLabel;
        return false;
    }
    const GameLife::Spent spent = GameLife::spend({lifeCount, leftTime}, kVariant);
    lifeCount = spent.hearts.lifeCount;
    leftTime = spent.hearts.leftTime;
    if (spent.startsCountdown) {
        GameLife::showFull(labelsOf(*this), false);
        // The fresh 15:00 shows at once instead of empty digits for the first second.
        GameLife::showTime(labelsOf(*this), leftTime);
        // Time spent in the background while the set was full earns nothing.
        GameLife::dropPassage();
        schedule(&GameScene::lifeTimer, 1.0f);
    }
    GameLife::showCount(labelsOf(*this), lifeCount);
    saveGameLife();
    return true;
}

void GameScene::buttonLifePurchase(engine::Ref* /*sender*/) {
    int souls = 0;
    if (!GameLife::payRefill(&souls)) {
        if (auto notice = GameLife::createShortageNotice()) {
            addChild(notice.get(), kVariant.noticeZ);
        }
        return;
    }
    if (soulCountLabel) {
        soulCountLabel->setString(std::to_string(souls));
    }
    // The battle's purse follows the store, or a continue paid after this would write the three
    // souls back when the battle closes.
    soulCount = souls;
    unschedule(&GameScene::lifeTimer);
    lifeCount = GameLife::kMaxLife;
    leftTime = GameLife::kRecoverySeconds;
    GameLife::showCount(labelsOf(*this), lifeCount);
    GameLife::showTime(labelsOf(*this), leftTime);
    GameLife::showFull(labelsOf(*this), true);
    GameLife::storeRefill();
    buttonDismissCallback2(nullptr);
}

void GameScene::buttonDismissCallback2(engine::Ref* /*sender*/) {
    if (resultMenu) {
        resultMenu->setEnabled(true);
    }
    // The refill dialog's soul count goes with it.
    unschedule(&GameScene::soulTimer);
    removeChildByTag(kVariant.dialogTag, true);
}
