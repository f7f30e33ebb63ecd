/*
 * Lays the tutorial over the battle's screen, moves its script forward by touches and takes
 * everything down on exit. Each lesson has an integer step counter. onTouchBegan offers a touch
 * first to advanceTapStep, then to the tray, then to the remote and placing modes, and what is
 * left may start a throw. An accepted tap moves a counter on and usually queues the next section_
 * method through after. buttonExitCallback is reached both from the quit dialog and from the
 * script's last tap.
 */
#include "tutorial/TutorialLayer.h"

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/TextSize.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/DrawNode.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/TransitionShrinkGrow.h"
#include "scenes/Title.h"

using engine::Director;
using engine::Vec2;

namespace {

// Tags and z-orders of the tutorial's own nodes. Nodes that the battle's rules look up again
// (gauge, balloon, skill menu, tray, combo layers) keep the battle's tags.
constexpr int kTagBand = 2;
constexpr int kTagTreasureLayer = 14;
constexpr int kZTreasureLayer = 12;
constexpr int kTagQuitDialog = 21;
constexpr int kZQuitDialog = 19;
constexpr int kTagTapIcon = 38;
constexpr int kTagSkillMenu = 35;
constexpr int kZSkillMenu = 13;
constexpr int kTagComboLayer = 11;
constexpr int kTagChainLayer = 12;
// Both layers share this z-order, level with the message window and one below the treasure layer's
// 12.
constexpr int kZComboLayers = 11;
constexpr int kTagQuitMenu = 40;
constexpr int kZQuitMenu = 14;
constexpr int kTagTrayFinger = 53;
constexpr int kTagMessageWindow = 54;
constexpr int kZMessageWindow = 11;
constexpr uint8_t kWindowOpacity = 170;
// Tray icons carry consecutive tags, slot i having 29 + i: slot 0 is 29 and slot 5 is 34, just
// below the skill menu's 35.
constexpr int kTagFirstTrayIcon = 29;
constexpr int kTraySlots = 6;

}  // namespace

// The pointer owns the layer before initWithParam runs, so a failed init releases it and the
// caller gets an empty pointer.
engine::RefPtr<TutorialLayer> TutorialLayer::createWithParam(int chara, int gameMode) {
    auto layer = engine::RefPtr<TutorialLayer>::adopt(new TutorialLayer());
    if (!layer->initWithParam(chara, gameMode)) {
        return {};
    }
    return layer;
}

// A layer that fails to initialise leaves the scene empty rather than null, so the caller still
// has a scene to show.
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
    const float w = winSize.width;
    const float h = winSize.height;
    firstGirl = girl;

    // The band is recognised by type and z-order alone. Any other DrawNode that the battle's
    // layout puts at z 1 would get the same tag.
    for (engine::Node* child : children()) {
        if (dynamic_cast<engine::DrawNode*>(child) != nullptr && child->zOrder() == 1) {
            child->setTag(kTagBand);
        }
    }
    if (engine::Node* skillMenu = getChildByTag(kTagSkillMenu)) {
        // At 13 the skill menu lies above the message window (11) and the treasure layer (12), but
        // under the quit menu (14).
        reorderChild(skillMenu, kZSkillMenu);
    }

    // The battle's pause button becomes the quit button.
    if (pauseMenu != nullptr) {
        removeChild(pauseMenu);
        pauseMenu = nullptr;
    }
    auto quitMenu = engine::Menu::create();
    quitMenu->setPosition(0, 0);
    if (auto button = Dialog::createButton("button_pause.png",
                                           [this](engine::Ref* sender) { buttonRetiredCallback(sender); })) {
        button->setPosition(0.07f * w, 0.96f * h);
        quitMenu->addChild(button.get());
    }
    quitMenu->setVisible(false);
    addChild(quitMenu.get(), kZQuitMenu, kTagQuitMenu);
    // The battle's own field now names the quit menu, so code that shows, hides or disables
    // `pauseMenu` acts on this one.
    pauseMenu = quitMenu.get();

    // Fixed stocks, whatever the player owns; every item's panel waits greyed for its lesson.
    goldCount = 5;
    bigCount = 6;
    sweepCount = 5;
    remoteCount = 5;
    energyCount = 1;
    // Starts at 1 because slot 0 is the normal bomb, which has no stock here and is not greyed.
    for (int slot = 1; slot < kTraySlots; ++slot) {
        refreshItemSlot(slot);
        setPanelActive(slot, false);
    }

    // A missing image only leaves the pointers null: showWindow and hideWindow then do nothing.
    // messageText needs no test of its own there, as it is set in the same branch as
    // messageWindow.
    if (auto window = engine::Sprite::create("daialog_frame_04.png")) {
        window->setPosition(0.5f * w, 0.8f * h);
        window->setVisible(false);
        // The lessons' robots stand under the window: it lets them show through, its text does not.
        window->setOpacity(kWindowOpacity);
        addChild(window.get(), kZMessageWindow, kTagMessageWindow);
        messageWindow = window.get();
        const engine::Size size = window->contentSize();
        // White, as on every dialog frame of the game: the window's frame is dark inside.
        auto text = engine::LabelTTF::create("", "HiraKakuProN-W6", TextSize::forBase(48));
        text->setPosition(0.5f * size.width, 0.5f * size.height);
        window->addChild(text.get(), 12);
        messageText = text.get();
        if (auto icon = engine::Sprite::create("button_dismiss.png")) {
            icon->setScale(0.7f);
            // Children are placed in the window's own space: in a window of 600 by 300 the icon
            // stands at (549, 54), wherever the window is on the screen.
            icon->setPosition(0.915f * size.width, 0.18f * size.height);
            icon->setVisible(false);
            window->addChild(icon.get(), 10, kTagTapIcon);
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
    // An empty node that exists to run actions. Keeping the script's steps on it lets
    // buttonExitCallback cancel all the queued ones with a single stopAllActions.
    auto clock = engine::Node::create();
    addChild(clock.get());
    scriptClock = clock.get();

    scheduleOnce(&TutorialLayer::startGame, 2.0f);
    return true;
}

void TutorialLayer::onEnter() {
    // Calls Layer's version directly, so whatever GameScene does on entering is skipped and the
    // tutorial reports its own page view.
    Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("TutorialLayer");
}

void TutorialLayer::onEnterTransitionDidFinish() {
    // The tutorial's start is timed from its building (initWithParam), not from the transition.
    Layer::onEnterTransitionDidFinish();
}

void TutorialLayer::startGame(float dt) {
    // The battle starts first so that the changes after it have the last word: the robot timer is
    // cancelled, and bombSpeed is 1000 whatever the base call set.
    GameScene::startGame(dt);
    // Robots come only where the script places them.
    unschedule(&GameScene::showEnemyControl);
    bombSpeed = 1000;
    // The loop walks tags (11 and 12), not z-orders. Both layers end at z 11, so neither can cover
    // the treasures at 12.
    for (int z : {kTagComboLayer, kTagChainLayer}) {
        if (engine::Node* layer = getChildByTag(z)) {
            reorderChild(layer, kZComboLayers);
        }
    }
    // The layer has to exist before rebuildTreasures, which puts the treasures in it, and both
    // come before the first step of the script.
    auto treasures = engine::Layer::create();
    addChild(treasures.get(), kZTreasureLayer, kTagTreasureLayer);
    treasureLayer = treasures.get();
    rebuildTreasures();
    section_00_01();
}

// An empty override: the back key neither opens the quit dialog nor leaves, and the battle's own
// handling does not run.
void TutorialLayer::keyBackClicked() {}

void TutorialLayer::keyMenuClicked() {}

// Returns true only for a touch that may become a throw. A touch spent on a tap step, the tray or
// a placing is dealt with here at once and returns false, so the layer does not go on to track it.
bool TutorialLayer::onTouchBegan(engine::Touch* touch) {
    if (!playing || !tapEnabled) {
        return false;
    }
    if (advanceTapStep()) {
        return false;
    }
    const Vec2 location = convertToNodeSpace(touch->location());
    BombSprite* hand = currentBomb.get();
    const bool handReady = hand != nullptr && !hand->getIsMoving();
    // The tray is asked before the selected bomb, so that a tap on an icon in remote or placing
    // mode is not also taken as a target.
    if (trayLessonTouch(location)) {
        return false;
    }
    if (selectedBomb == kBomb04) {
        remoteTouch(location);
        // The touch that ends the lesson greys its panel once the stock has been counted down.
        if (remoteLessonStep == 6) {
            setPanelActive(4, false);
        }
        return false;
    }
    if (selectedBomb == kBomb05) {
        // Only a bomb actually placed ends a placing that outlived its countdown.
        const bool places = location.y >= 0.25f * winSize.height && placedBombCount < 20;
        placeSkillBomb(location);
        if (places && placingWaitsForBomb) {
            placingWaitsForBomb = false;
            // Names the battle's version, so the tutorial's own skillEnd1 override is bypassed.
            // The flag is cleared first, so the next touch cannot end the same placing again.
            GameScene::skillEnd1();
        }
        return false;
    }
    // Anywhere in the bottom band; the release decides whether the bomb flies.
    return handReady && location.y < 0.25f * winSize.height;
}

// One touch moves one counter, and the first matching branch wins. Each branch takes its counter
// off the awaited value at once, so another tap during the delay cannot queue the same step twice:
// a tap at goldLessonStep 1 makes it 2, and the tray answers only at 3.
bool TutorialLayer::advanceTapStep() {
    if (introStep == 1) {
        introStep = 2;
        showWindow("敵に向かって爆弾を投げよう");
        tapScreenEnd();
        after(0.3f, &TutorialLayer::section_01_01);
    } else if (windowCloseStep == 1) {
        windowCloseStep = 2;
        hideWindow();
    } else if (skillLessonStep == 1) {
        skillLessonStep = 2;
        tapScreenEnd();
        // Shuts out every touch during the delay, throws and tray included. Branches without this
        // line leave those open while their next step is pending.
        tapEnabled = false;
        showWindow("");
        after(0.3f, &TutorialLayer::section_06_01);
    } else if (skillLessonStep == 6) {
        skillLessonStep = 7;
        tapScreenEnd();
        showWindow("３秒以内に爆弾を\n２０個までおけるよ\n \n爆弾は一定時間を過ぎると\n消えちゃうよー");
        after(0.5f, &TutorialLayer::section_06_04);
    } else if (skillLessonStep == 8) {
        // The value 9 also unlocks the tray: trayLessonTouch swallows icon taps without acting on
        // them while skillLessonStep is anything else.
        skillLessonStep = 9;
        tapScreenEnd();
        tapEnabled = false;
        after(0.5f, &TutorialLayer::section_07_01);
    } else if (goldLessonStep == 1) {
        goldLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_07_02);
    } else if (goldLessonStep == 5) {
        goldLessonStep = 6;
        tapScreenEnd();
        selectNormalBomb();
        hideBalloon();
        showWindow("次は「大爆弾」\n大きい爆風で敵を倒せるよ!\nボスに対しては\n大ダメージを与えられるよ！");
        // The tap that closes one item lesson already activates the next item's panel: slot 2
        // here, then 3, 4 and 5 in the later branches.
        setPanelActive(2, true);
        after(0.5f, &TutorialLayer::section_08_01);
    } else if (bigLessonStep == 1) {
        bigLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_08_02);
    } else if (bigLessonStep == 5) {
        bigLessonStep = 6;
        tapScreenEnd();
        hideBalloon();
        showWindow("次は「ザコ一掃爆弾」\n画面内の敵を\n一度に倒せるよ!");
        setPanelActive(3, true);
        after(0.7f, &TutorialLayer::section_09_01);
    } else if (sweepLessonStep == 1) {
        sweepLessonStep = 2;
        tapScreenEnd();
        after(0.3f, &TutorialLayer::section_09_02);
    } else if (sweepLessonStep == 5) {
        sweepLessonStep = 6;
        tapScreenEnd();
        hideBalloon();
        showWindow("次は「ダイレクト弾」\n画面内の敵を\nタッチして倒せるよ!");
        setPanelActive(4, true);
        after(0.5f, &TutorialLayer::section_10_01);
    } else if (remoteLessonStep == 1) {
        remoteLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_10_02);
    } else if (remoteLessonStep == 6) {
        remoteLessonStep = 7;
        tapScreenEnd();
        showWindow("最後に「爆発ドリンク」\nスキルゲートを\n一瞬で満タンにするよ!");
        setPanelActive(5, true);
        after(0.5f, &TutorialLayer::section_11_01);
    } else if (drinkLessonStep == 1) {
        drinkLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_11_02);
    } else if (endingStep == 1) {
        endingStep = 2;
        tapScreenEnd();
        tapEnabled = false;
        after(0.5f, &TutorialLayer::section_12_01);
    } else if (endingStep == 3) {
        endingStep = 4;
        tapScreenEnd();
        tapEnabled = false;
        showWindow("ボスは一度に全部の\n「豚足」と「たいやき」を\nとっちゃうよ。\n気をつけてね！");
        after(0.3f, &TutorialLayer::section_12_02);
    } else if (endingStep == 5) {
        endingStep = 6;
        tapScreenEnd();
        showWindow(
            "ある条件をクリアすると\nギャラリーページで\n「ピコ」と「ルル」の\nイラストとボイスを\nゲットでき"
            "るよ！");
        after(0.5f, &TutorialLayer::section_12_03);
    } else if (endingStep == 7) {
        endingStep = 8;
        tapScreenEnd();
        showWindow("ギャラリーページで\nクエストのクリア条件を\n確認してみてね");
        after(0.5f, &TutorialLayer::section_12_04);
    } else if (endingStep == 9) {
        endingStep = 10;
        tapScreenEnd();
        showWindow("チュートリアルは\nこれでおしまいだよ。\n \nゼルボリアを楽しんでね！");
        after(0.5f, &TutorialLayer::section_12_05);
    } else if (endingStep == 11) {
        endingStep = 12;
        tapScreenEnd();
        showWindow("今回は特別に\n少女魂を３つと\nすべてのアイテムを３個ずつ\nプレゼントしちゃうね！");
        after(0.5f, &TutorialLayer::section_12_06);
    } else if (endingStep == 99) {
        endingStep = 100;
        tapScreenEnd();
        tapEnabled = false;
        if (messageWindow != nullptr) {
            // The callback holds a counted reference because buttonExitCallback removes the very
            // window whose action is running and replaces the scene. The layer must outlive that
            // call.
            engine::RefPtr<TutorialLayer> self(this);
            messageWindow->runAction(Animation::popCloseAnimation(
                this, [self](engine::Node* /*window*/) { self->buttonExitCallback(nullptr); }));
        } else {
            buttonExitCallback(nullptr);
        }
    } else {
        return false;
    }
    return true;
}

// Claims the touch as soon as it lies on an icon, whether or not a lesson wants it, so a tap on
// the tray never also throws or places a bomb. A lesson can start only outside the fever, with a
// bomb at rest in the hand, skillLessonStep at 9 and that item's own counter at 3.
bool TutorialLayer::trayLessonTouch(const Vec2& location) {
    int slot = -1;
    for (int i = 0; i < kTraySlots; ++i) {
        // The icons are direct children of this layer, so their bounding boxes are in the same
        // space as `location`, which onTouchBegan has already converted.
        engine::Node* icon = getChildByTag(kTagFirstTrayIcon + i);
        if (icon != nullptr && icon->boundingBox().containsPoint(location)) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return false;
    }
    BombSprite* hand = currentBomb.get();
    if (fever || hand == nullptr || hand->getIsMoving() || skillLessonStep != 9) {
        return true;
    }
    // One row per item that becomes the bomb in the hand. `step` and `count` are pointers so that
    // the loop reads and advances the members themselves. The drink has no row, since it selects
    // no bomb, and is handled after the loop.
    struct Lesson {
        int slot;
        int* step;
        int kind;
        const int* count;
        const char* name;
        void (TutorialLayer::*next)();
    };
    const Lesson lessons[] = {
        {1, &goldLessonStep, kBomb01, &goldCount, "『貫通爆弾』", &TutorialLayer::section_07_03},
        {2, &bigLessonStep, kBomb02, &bigCount, "『大爆弾』", &TutorialLayer::section_08_03},
        {3, &sweepLessonStep, kBomb03, &sweepCount, "『ザコ一掃爆弾』", &TutorialLayer::section_09_03},
        {4, &remoteLessonStep, kBomb04, &remoteCount, "『ダイレクト弾』", &TutorialLayer::section_10_03},
    };
    for (const Lesson& lesson : lessons) {
        // An icon tapped out of turn matches no row: slot 2 with bigLessonStep at 1 runs through
        // the loop, fails the drink test and is simply swallowed.
        if (lesson.slot != slot || *lesson.step != 3) {
            continue;
        }
        // The stock is tested but not reduced here; picking a bomb only puts it in the hand.
        if (*lesson.count < 1) {
            showBalloonBriefly("アイテム切れ！");
            return true;
        }
        selectedBomb = lesson.kind;
        showSelectionFrame(slot);
        replaceHandBomb();
        showBalloon(lesson.name);
        if (trayFinger != nullptr) {
            trayFinger->stopAllActions();
            trayFinger->setVisible(false);
        }
        // Moved on at once, so that a second touch does not start the lesson twice.
        *lesson.step = 4;
        after(0.3f, lesson.next);
        return true;
    }
    if (slot == 5 && drinkLessonStep == 3) {
        if (energyCount < 1) {
            showBalloonBriefly("アイテム切れ！");
            return true;
        }
        --energyCount;
        refreshItemSlot(5);
        // Filled before skillButton is called, so that the call finds a full gauge.
        if (engine::ProgressTimer* bar = skillGauge()) {
            bar->setPercentage(100);
        }
        skillButton();
        hideBalloon();
        if (trayFinger != nullptr) {
            trayFinger->stopAllActions();
            trayFinger->setVisible(false);
        }
        showWindow("もう一度スキルボタンを\n押してみて\n３秒以内に爆弾を\nたくさん配置しよう");
        // The fixed stock of 1 is now 0. Leaving step 3 means that a second tap on the drink is
        // ignored instead of replacing the new instructions with an out-of-stock balloon.
        drinkLessonStep = 4;
    }
    return true;
}

void TutorialLayer::showWindow(const std::string& text) {
    if (messageWindow == nullptr) {
        return;
    }
    messageWindow->setVisible(true);
    // A pop animation may have left the window at another scale, so it is put back each time.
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

// Opens touches as well as showing the prompt. tapScreenEnd takes the prompt away but leaves
// tapEnabled alone, so a step that must block touches clears the flag itself.
void TutorialLayer::tapScreenStart() {
    tapEnabled = true;
    if (tapIcon != nullptr) {
        tapIcon->setVisible(true);
    }
    showBalloon("画面をタップ！");
}

void TutorialLayer::tapScreenEnd() {
    if (tapIcon != nullptr) {
        tapIcon->setVisible(false);
    }
    hideBalloon();
}

void TutorialLayer::buttonRetiredCallback(engine::Ref* /*sender*/) {
    if (soundOn) {
        Director::instance()->audio().playEffect("se_button.mp3");
    }
    // Hidden and disabled first, so that a second press cannot stack another dialog on this one.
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
    const engine::Size win = winSize;
    if (auto frame = Dialog::createPopUpFrame("daialog_frame_none.png")) {
        frame->setPosition(0.5f * win.width, 0.5f * win.height);
        auto title = engine::LabelTTF::create("チュートリアルを終了します", "HiraKakuProN-W6",
                                              TextSize::forBase(48 * 1.2f));
        Dialog::placeIn(title.get(), frame.get(), 0.5f, 0.72f);
        frame->addChild(title.get());
        auto question =
            engine::LabelTTF::create("よろしいですか？", "HiraKakuProN-W6", TextSize::forBase(48));
        Dialog::placeIn(question.get(), frame.get(), 0.5f, 0.5f);
        frame->addChild(question.get());

        auto menu = engine::Menu::create();
        menu->setPosition(0, 0);
        if (auto yes = Dialog::createButton("button_yes.png",
                                            [this](engine::Ref* sender) { buttonExitCallback(sender); })) {
            Dialog::placeIn(yes.get(), frame.get(), 0.28f, 0.2f);
            menu->addChild(yes.get());
        }
        if (auto no = Dialog::createButton("button_no.png",
                                           [this](engine::Ref* sender) { buttonResumeCallback(sender); })) {
            Dialog::placeIn(no.get(), frame.get(), 0.72f, 0.2f);
            menu->addChild(no.get());
        }
        frame->addChild(menu.get());
        dialog->addChild(frame.get());
    }
    // At z 19 the dialog covers the tutorial's other nodes, the highest of which is the quit menu
    // at 14. buttonResumeCallback finds it again by its tag.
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
    // Set before the scheduler resumes, so that no frame step can run with it still false and drop
    // a theft.
    playing = true;
    resumeSchedulerAndActions();
}

// Works in a fixed order: input and timers stop, the children go, the pointers to them are
// cleared, and then the scene changes. The sender is not used, so the script's last tap can pass
// null.
void TutorialLayer::buttonExitCallback(engine::Ref* /*sender*/) {
    auto* director = Director::instance();
    if (soundOn) {
        auto& audio = director->audio();
        // The fever's music is an effect: it would play on over the title.
        if (fever) {
            // Comes before the button sound, which it would otherwise cut off.
            audio.stopAllEffects();
        }
        audio.playEffect("se_button.mp3");
        audio.stopBackgroundMusic();
    }
    playing = false;
    tapEnabled = false;
    setTouchEnabled(false);
    // The clock is a node of its own, so the layer's stopAllActions below does not reach its
    // queued steps. It has to be stopped while it is still a child.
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
    // This layer can outlast the call while the 0.8 s transition runs, without children or
    // touches. dumpFields and fieldNode may still be asked in that time, and they rely on the
    // cleared pointers.
    director->replaceScene(engine::TransitionShrinkGrow::create(0.8f, Title::scene()));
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
    // A hidden window is reported as an empty string, just like a visible one whose text is empty.
    out.field("window",
              messageWindow != nullptr && messageWindow->isVisible() ? messageText->string() : std::string());
}

// The tutorial's own names are tried before the battle's. A known name can still give null, for
// instance treasureLayer before startGame has run.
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
