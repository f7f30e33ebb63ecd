/*
 * Offers to carry on a lost battle for souls and, once paid, restarts it in the same scene.
 * daialogContinue lays the offer over the results; its buttons open the soul shop, pay through
 * buttonContinue or decline through buttonDismissCallback. Paying takes the results down, clears
 * the enemies and, after a delay, leads through countdown to restart, which sets the spawning
 * going again. The stored soul count in SavedState is what decides; soulCount and the label are
 * copies of it. Both paying and declining end in closeOffer.
 */
#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/core/WallClock.h"
#include "progression/DialogFit.h"
#include "progression/GameLife.h"
#include "shop/ItemshopLayer.h"

using engine::Director;

namespace {

constexpr int kTagContinueLayer = 17;
constexpr int kZContinueLayer = 16;
// The tag daialogResult gives the results layer. buttonContinue removes the results by it, so both
// values must change together.
constexpr int kTagResultLayer = 18;
constexpr int kTagQuestLayer = 16;
constexpr int kTagContinueYes = 38;
constexpr int kZDialogShop = 17;
constexpr int kZSoulNotice = 17;
// The treasure icons are looked up by consecutive tags, 100 to 104 for five treasures.
constexpr int kTagFirstTreasure = 100;
constexpr int kTreasures = 5;

// The numerals wait this long after the offer was answered, while the sweep clears the field.
constexpr float kCountdownDelay = 2.0f;

void showPauseMenu(GameScene& scene, bool shown) {
    if (scene.pauseMenu != nullptr) {
        scene.pauseMenu->setEnabled(shown);
        scene.pauseMenu->setVisible(shown);
    }
}

std::string storedSouls() {
    return std::to_string(SavedState::get(SavedState::soulKey));
}

// The offer and the quest dialog shrink and go; the offer's buttons stop answering at once, so a
// second press while they shrink neither pays twice nor starts another close.
void closeOffer(GameScene& scene) {
    // The polled label goes away with the offer, so the polling that buttonSoulPurchase started
    // ends first.
    scene.unschedule(&GameScene::soulTimer);
    if (scene.continueMenu) {
        scene.continueMenu->setEnabled(false);
    }
    GameScene* self = &scene;
    for (int tag : {kTagContinueLayer, kTagQuestLayer}) {
        engine::Node* layer = scene.getChildByTag(tag);
        // The closing action carries the continue layer's tag on both layers. While it runs it is
        // found here, so a layer already shrinking is not given a second close; a layer that is
        // not up is skipped.
        if (layer != nullptr && layer->getActionByTag(kTagContinueLayer) == nullptr) {
            auto close =
                Animation::popCloseAnimation(self, [self](engine::Node* node) { self->removeLayer(node); });
            close->setTag(kTagContinueLayer);
            layer->runAction(close);
        }
    }
}

}  // namespace

void GameScene::daialogContinue() {
    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), kZContinueLayer, kTagContinueLayer);
    engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame("daialog_frame_03.png");
    if (!frame) {
        return;
    }
    DialogFit::addFrame(dim.get(), frame.get(), {0.5f * winSize.width, 0.75f * winSize.height},
                        DialogFit::offerScale(winSize.height));

    if (auto title = Dialog::createPicture("text_continue.png")) {
        Dialog::addAt(frame.get(), title.get(), 0.5f, 0.87f);
    }
    // In UTF-8 the text's 26 Japanese characters take 78 bytes; with the spaces, the line break,
    // the longest int and the terminator it comes to 93, so 160 holds any cost.
    char offer[160];
    std::snprintf(offer, sizeof offer, "少女魂 %d個 を使用してコンティ\nニューすることができます。",
                  continueCost);
    auto text = engine::LabelTTF::create(offer, "HiraKakuProN-W6", TextSize::forBase(48));
    Dialog::addAt(frame.get(), text.get(), 0.5f, 0.7f);
    if (auto plate = Dialog::createPicture("label_soul.png")) {
        Dialog::addAt(frame.get(), plate.get(), 0.5f, 0.55f);
        auto souls = engine::LabelTTF::create(storedSouls(), "arial", TextSize::forBase(48 * 1.2f));
        souls->setColor(engine::Color3B{255, 255, 255});
        Dialog::addAt(plate.get(), souls.get(), 0.75f, 0.5f);
        // soulTimer rewrites this label while the shop is in use. The refill dialog in useLife
        // points the same member at its own label.
        soulCountLabel = souls.get();
    }

    auto question =
        engine::LabelTTF::create("コンティニューしますか？", "HiraKakuProN-W6", TextSize::forBase(48));
    question->setColor(engine::Color3B{255, 255, 0});
    Dialog::addAt(frame.get(), question.get(), 0.5f, 0.25f);
    continueMenu = Dialog::addButtons(
        frame.get(),
        {
            {"button_shop_soul.png", 0.5f, 0.4f, [this](engine::Ref* sender) { buttonSoulPurchase(sender); }},
            {"button_yes.png", 0.27f, 0.12f, [this](engine::Ref* sender) { buttonContinue(sender); },
             kTagContinueYes},
            {"button_no.png", 0.73f, 0.12f, [this](engine::Ref* sender) { buttonDismissCallback(sender); }},
        });

    // The results stay visible under the offer, so their buttons are switched off until
    // buttonDismissCallback turns them on again. A paid continue removes them altogether.
    if (resultMenu) {
        resultMenu->setEnabled(false);
    }
}

void GameScene::showSoulShortage() {
    if (engine::RefPtr<engine::Sprite> notice = GameLife::createShortageNotice()) {
        addChild(notice.get(), kZSoulNotice);
    }
}

// Pays for the continue and prepares the field, but spawning waits for restart. The souls are read
// afresh because the shop may have added some since the offer opened; a count equal to the cost is
// enough. With too few, only the notice appears and the offer stays open for another try.
void GameScene::buttonContinue(engine::Ref* /*sender*/) {
    soulCount = SavedState::get(SavedState::soulKey);
    if (soulCount < continueCost) {
        showSoulShortage();
        return;
    }
    // Paid at once and made durable: the continued battle may be killed, and souls bought while it
    // runs must not be written over by this copy.
    soulCount = SavedState::add(SavedState::soulKey, -continueCost);
    SavedState::flush();
    soulsChanged = true;
    // The battle's item counts were written when it closed; an exchange in the results' shop may
    // have added to them since, and the next close writes the battle's counts back.
    goldCount = SavedState::get(SavedState::bombGoldKey);
    bigCount = SavedState::get(SavedState::bombBigKey);
    sweepCount = SavedState::get(SavedState::bombSweepKey);
    remoteCount = SavedState::get(SavedState::bombRemoteKey);
    energyCount = SavedState::get(SavedState::bombEnergyKey);
    for (int slot = 1; slot <= 5; ++slot) {
        refreshItemSlot(slot);
    }

    removeChildByTag(kTagResultLayer, true);
    // The hearts display went with the results frame.
    hearts.stop();

    treasureCount = kTreasures;
    selectedBomb = kBomb00;
    showSelectionFrame(0);
    // The hand may still hold the item bomb chosen before the defeat; the tray now says normal.
    replaceHandBomb();
    playing = true;
    speedLevel = 0;

    scheduleUpdate();
    if (enemyLayer != nullptr) {
        // A hit can take enemies off the layer, so the loop walks a snapshot, and the parent test
        // passes over those already gone.
        for (const auto& node : enemyLayer->childrenSnapshot()) {
            auto* enemy = dynamic_cast<EnemySprite*>(node.get());
            if (enemy != nullptr && enemy->parent() == enemyLayer) {
                bombHit(enemy, enemy);
            }
        }
    }
    skillSweeping = true;

    if (soundOn) {
        Director::instance()->audio().preloadBackgroundMusic("bgm_play.mp3");
    }
    // Stays set through the delay and the numerals, until restart clears it.
    restartPending = true;
    scheduleOnce(&GameScene::countdown, kCountdownDelay);
    // playing is already true, so buttonPauseCallback would accept a press; hiding the menu keeps
    // its button out of reach until restart shows it again.
    showPauseMenu(*this, false);
    // Raised only after the payment, so this continue costs what the offer said. With 5 souls and
    // a cost of 2, 3 souls remain and the next offer asks for 3.
    ++continueCost;

    closeOffer(*this);
    adStop();
}

void GameScene::countdown(float /*dt*/) {
    auto* director = Director::instance();
    if (soundOn) {
        auto& audio = director->audio();
        audio.setBackgroundMusicVolume(chara == 0 ? 0.7f : 0.5f);
        audio.playBackgroundMusic("bgm_play.mp3", false);
    }
    // The callback holds a reference to the scene, so the scene is still there when the numerals
    // end and restart runs.
    engine::RefPtr<GameScene> self(this);
    showCountdown([self] { self->restart(); });
}

// Hands the field back to the player after the numerals: what is left on the enemy layer wakes up,
// the treasures return and spawning resumes.
void GameScene::restart() {
    auto* director = Director::instance();
    director->random().seed(static_cast<uint32_t>(director->clock().now()));
    restartPending = false;
    if (enemyLayer != nullptr) {
        // The loop can remove children, so it runs over a snapshot of them.
        for (const auto& node : enemyLayer->childrenSnapshot()) {
            node->resumeSchedulerAndActions();
            auto* enemy = dynamic_cast<EnemySprite*>(node.get());
            // Children that are not EnemySprite are told apart by their node tag instead of an
            // enemy type.
            const int kind = enemy != nullptr ? enemy->getType() : node->tag();
            switch (kind) {
                case kEnemy71:
                case kEnemy72:
                case kEnemy74:
                case kEnemy77:
                case kEnemy79:
                    // gameOver stopped their periodic actions with the rest of the battle.
                    enemySkillAction(enemy);
                    break;
                case kEnemy33:
                    node->removeFromParentAndCleanup(true);
                    break;
                default:
                    break;
            }
        }
    }
    treasureCount = kTreasures;
    // Icons hidden during the lost battle show again, to match the full count; a tag without a
    // node is passed over.
    for (int i = 0; i < kTreasures; ++i) {
        if (engine::Node* icon = getChildByTag(kTagFirstTreasure + i)) {
            icon->setVisible(true);
        }
    }
    schedule(&GameScene::showEnemyControl, spawnInterval);
    showPauseMenu(*this, true);
}

void GameScene::buttonDismissCallback(engine::Ref* /*sender*/) {
    closeOffer(*this);
    if (resultMenu) {
        resultMenu->setEnabled(true);
    }
}

// Serves both the continue offer and the refill dialog. The shop reports nothing back here, so the
// stored count is polled once a second until closeOffer or buttonDismissCallback2 stops it.
void GameScene::buttonSoulPurchase(engine::Ref* /*sender*/) {
    if (soundOn) {
        Director::instance()->audio().playEffect("se_button.mp3");
    }
    if (auto shop = ItemshopLayer::create()) {
        addChild(shop.get(), kZDialogShop);
    }
    schedule(&GameScene::soulTimer, 1.0f);
}

void GameScene::soulTimer(float /*dt*/) {
    if (soulCountLabel) {
        soulCountLabel->setString(storedSouls());
    }
}
