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

// On the results frame, above the title.
const HeartTimer::Layout kHeartsLayout{
    .countX = 0.65f,
    .countY = 0.935f,
    .digitX = {0.79f, 0.83f, 0.91f, 0.95f},
    .timerY = 0.94f,
    .colonX = 0.87f,
    .fullX = 0.87f,
    .fullY = 0.94f,
    .z = 13,
};

}  // namespace

void GameScene::loadGameLife() {
    // The display belongs on the results frame; without one (a battle closed some other way) it
    // goes on the battle layer so the hearts still count.
    engine::Node* parent = resultFrame ? static_cast<engine::Node*>(resultFrame.get()) : this;
    if (auto heart = GameLife::createPicture(kVariant, "heart.png")) {
        Dialog::addAt(parent, heart.get(), 0.5f, 0.94f);
        heartIcon = heart.get();
    }
    hearts.load(parent, kHeartsLayout);
}

void GameScene::saveGameLife() {
    hearts.save();
}

void GameScene::recoveryTime(int elapsedSeconds) {
    hearts.recoveryTime(elapsedSeconds);
}

bool GameScene::useLife() {
    if (hearts.spend()) {
        return true;
    }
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
    hearts.refill();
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
