/*
 * Builds the tutorial on top of the battle's own layout and starts its script. Initialisation lets
 * GameScene lay out the field, then swaps in a quit button, sets the item stocks and adds the
 * hidden message window, fingers and script clock. Two seconds later startGame sets the battle
 * going, adds the treasures and enters the first step. From then on the steps talk to the player
 * through the window and tap helpers here, which share tapEnabled and the raw child pointers that
 * buttonExitCallback clears.
 */
#include "tutorial/TutorialLayer.h"

#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/TextSize.h"
#include "engine/core/DrawNode.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

namespace {

// The tutorial's tags and z-orders of the children the battle's rules build and look up again: its
// skill sequences, menus and numbers draw above the message window (z 11) and the treasures (z 12).
constexpr BattleTags kTutorialTags{
    .skillGauge = {46, 9},
    .skillGaugeBack = {47, 9},
    .balloon = {48, 9},
    .balloonText = {49, 9},
    .skillMenu = {39, 13},
    .skillOverlay = {30, 13},
    .comboLayer = {12, 11},
    .chainLayer = {13, 11},
    .pauseMenu = {40, 14},
    .band = {2, 1},
    .firstTrayIcon = {32, 9},
    .placedBomb = {8, 5},
};

// The tutorial's own nodes.
constexpr int kTagTreasureLayer = 14;
constexpr int kZTreasureLayer = 12;
constexpr int kTagTapIcon = 38;
constexpr int kTagTrayFinger = 53;
constexpr int kTagMessageWindow = 54;
constexpr int kZMessageWindow = 11;
// Slots run from 0 to 5; slot 0 is the normal bomb, which is why the loop over the item panels
// starts at 1.
constexpr int kTraySlots = 6;

}  // namespace

engine::RefPtr<TutorialLayer> TutorialLayer::createWithParam(int chara, int gameMode) {
    auto layer = engine::RefPtr<TutorialLayer>::adopt(new TutorialLayer());
    if (!layer->initWithParam(chara, gameMode)) {
        return {};
    }
    return layer;
}

// A failed layer still gives a valid scene, just an empty one, so callers get no null to test for.
engine::RefPtr<engine::Scene> TutorialLayer::sceneWithParam(int chara, int gameMode) {
    auto scene = engine::Scene::create();
    if (auto layer = createWithParam(chara, gameMode)) {
        scene->addChild(layer.get());
    }
    return scene;
}

engine::RefPtr<engine::Scene> TutorialLayer::scene() {
    return sceneWithParam(0, 2);
}

bool TutorialLayer::initWithParam(int chara, int gameMode) {
    // The battle's layout, with the tutorial's own pieces of it (no score, no treasures yet: see
    // createScoreLabel and createLife in TutorialRules.cpp).
    if (!GameScene::initWithParam(chara, gameMode)) {
        return false;
    }
    // `girl` names whichever heroine is in play, so the first one is remembered here before that
    // can change.
    firstGirl = girl;

    // The battle's pause button becomes the quit button.
    if (pauseMenu != nullptr) {
        removeChild(pauseMenu);
        // The field does not own the menu, so it is cleared along with the removal and cannot
        // dangle before the new menu takes its place.
        pauseMenu = nullptr;
    }
    auto quitMenu = engine::Menu::create();
    quitMenu->setPosition(0, 0);
    if (auto button = Dialog::createButton("button_pause.png",
                                           [this](engine::Ref* sender) { buttonRetiredCallback(sender); })) {
        Dialog::addAt(quitMenu.get(), button.get(), 0.07f, 0.96f);
    }
    quitMenu->setVisible(false);
    addChild(quitMenu.get(), tags().pauseMenu.z, tags().pauseMenu.tag);
    // The quit menu reuses the battle's field, so code that hides or disables `pauseMenu`, such as
    // buttonRetiredCallback, acts on this button.
    pauseMenu = quitMenu.get();

    // Fixed stocks, whatever the player owns; every item's panel waits greyed for its lesson.
    goldCount = 5;
    // The stocks must be set before the loop below, which refreshes each slot's display.
    bigCount = 6;
    sweepCount = 5;
    remoteCount = 5;
    energyCount = 1;
    for (int slot = 1; slot < kTraySlots; ++slot) {
        refreshItemSlot(slot);
        setPanelActive(slot, false);
    }

    // If the frame image fails to load, window, text and icon all stay null. The text is created
    // whenever the window is, so showWindow and hideWindow test only the window.
    if (auto window = engine::Sprite::create("daialog_frame_04.png")) {
        window->setVisible(false);
        window->setTag(kTagMessageWindow);
        Dialog::addAt(this, window.get(), 0.5f, 0.8f, kZMessageWindow);
        messageWindow = window.get();
        // White, as on every dialog frame of the game: the window's frame is dark inside.
        auto text = engine::LabelTTF::create("", "HiraKakuProN-W6", TextSize::forBase(48));
        Dialog::addAt(window.get(), text.get(), 0.5f, 0.5f, 12);
        messageText = text.get();
        if (auto icon = engine::Sprite::create("button_dismiss.png")) {
            icon->setScale(0.7f);
            icon->setVisible(false);
            icon->setTag(kTagTapIcon);
            Dialog::addAt(window.get(), icon.get(), 0.915f, 0.18f, 10);
            tapIcon = icon.get();
        }
    }
    if (auto finger = engine::Sprite::create("finger.png")) {
        finger->setVisible(false);
        addChild(finger.get(), 9);
        pointerFinger = finger.get();
    }
    if (auto finger = engine::Sprite::create("finger.png")) {
        finger->setVisible(false);
        addChild(finger.get(), 10, kTagTrayFinger);
        trayFinger = finger.get();
    }
    // A separate node because the quit dialog pauses this layer's own scheduler and actions; steps
    // timed on the clock keep running through that.
    auto clock = engine::Node::create();
    addChild(clock.get());
    scriptClock = clock.get();

    scheduleOnce(&TutorialLayer::startGame, 2.0f);
    return true;
}

// The battle's code finds its children through this hook, so a child must be added under the same
// entry it is later looked up by.
const BattleTags& TutorialLayer::tags() const {
    return kTutorialTags;
}

void TutorialLayer::onEnter() {
    Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("TutorialLayer");
}

void TutorialLayer::onEnterTransitionDidFinish() {
    // The tutorial's start is timed from its building (initWithParam), not from the transition.
    Layer::onEnterTransitionDidFinish();
}

// The base start comes first, so that the robot timer is removed after the battle has had its
// chance to set it.
void TutorialLayer::startGame(float dt) {
    GameScene::startGame(dt);
    // Robots come only where the script places them.
    unschedule(&GameScene::showEnemyControl);
    bombSpeed = 1000;
    auto treasures = engine::Layer::create();
    addChild(treasures.get(), kZTreasureLayer, kTagTreasureLayer);
    // Has to be set before rebuildTreasures: while it is null, treasureParent falls back to the
    // battle layer itself, and the icons would miss their z-order of 12.
    treasureLayer = treasures.get();
    rebuildTreasures();
    section_00_01();
}

// Empty on purpose of control flow: the back key neither pauses nor leaves, and the way out is the
// quit dialog.
void TutorialLayer::keyBackClicked() {}

void TutorialLayer::keyMenuClicked() {}

void TutorialLayer::showWindow(const std::string& text) {
    if (messageWindow == nullptr) {
        return;
    }
    messageWindow->setVisible(true);
    // Undoes any scaling an earlier step left on the window.
    messageWindow->setScale(1);
    messageText->setString(text);
}

void TutorialLayer::hideWindow() {
    if (messageWindow == nullptr) {
        return;
    }
    messageText->setString("");
    messageWindow->setVisible(false);
}

void TutorialLayer::tapScreenStart() {
    tapEnabled = true;
    if (tapIcon != nullptr) {
        tapIcon->setVisible(true);
    }
    showBalloon("画面をタップ！");
}

// Leaves tapEnabled as it is; a step that wants touches ignored afterwards clears the flag itself,
// as skillEnd2 does.
void TutorialLayer::tapScreenEnd() {
    if (tapIcon != nullptr) {
        tapIcon->setVisible(false);
    }
    hideBalloon();
}

void TutorialLayer::dumpFields(engine::FieldWriter& out) const {
    GameScene::dumpFields(out);
    out.field("tapEnabled", tapEnabled);
    out.field("introStep", introStep);
    out.field("windowCloseStep", windowCloseStep);
    out.field("skillLessonStep", skillLessonStep);
    out.field("goldLessonStep", goldLessonStep);
    out.field("bigLessonStep", bigLessonStep);
    out.field("sweepLessonStep", sweepLessonStep);
    out.field("remoteLessonStep", remoteLessonStep);
    out.field("drinkLessonStep", drinkLessonStep);
    out.field("endingStep", endingStep);
    out.field("flickDefeats", flickDefeats);
    out.field("comboDefeats", comboDefeats);
    out.field("blastDefeats", blastDefeats);
    out.field("feverDefeats", feverDefeats);
    out.field("skillDefeats", skillDefeats);
    out.field("goldDefeats", goldDefeats);
    out.field("bigDefeats", bigDefeats);
    out.field("sweepDefeats", sweepDefeats);
    out.field("remoteDefeats", remoteDefeats);
    out.field("placingWaitsForBomb", placingWaitsForBomb);
    out.field("giftGiven", giftGiven);
    // Reads as an empty string while the window is hidden or was never created, so a script sees
    // only text that is on show.
    out.field("window",
              messageWindow != nullptr && messageWindow->isVisible() ? messageText->string() : std::string());
}

// May return null for a known name, for example "treasureLayer" before startGame has run; names
// not listed here go to the battle's lookup.
engine::Node* TutorialLayer::fieldNode(const std::string& name) const {
    if (name == "messageWindow") {
        return messageWindow;
    }
    if (name == "pointerFinger") {
        return pointerFinger;
    }
    if (name == "trayFinger") {
        return trayFinger;
    }
    if (name == "treasureLayer") {
        return treasureLayer;
    }
    if (name == "secondGirl") {
        return secondGirl;
    }
    return GameScene::fieldNode(name);
}
