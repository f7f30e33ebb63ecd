// The tutorial's script: each step shows its window, places its robots and says what it waits
// for. Times are seconds of game time; positions are fractions of the window (w, h).
#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/SavedState.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"
#include "tutorial/TutorialLayer.h"

using engine::Director;
using engine::Vec2;

namespace {

// The second heroine's tag; kZGirl below is her draw order. Both are passed to addChild in
// section_06_01 and only happen to share a number, so either can change alone.
constexpr int kTagSecondGirl = 6;
constexpr int kZGirl = 6;
// setPanelActive adds the tray slot to this, and the script uses slots 0 to 5, so tags 200 to 205
// belong to the panels.
constexpr int kTagFirstPanel = 200;

// Tag of the move kEnemy61Action gives the Big lesson's boss.
constexpr int kTagBossMove = 6101;

// A lesson's goal: this many defeats of its robots.
constexpr int kComboGoal = 5;
// Each goal equals the number of robots its lesson places, here one kEnemy14 and five kEnemy13
// from section_03_01. Change the two together: with fewer robots than the goal, the count falls
// short and the lesson does not move on.
constexpr int kBlastGoal = 6;
constexpr int kFeverGoal = 5;
constexpr int kSkillGoal = 5;
constexpr int kGoldGoal = 6;
// One kEnemy21, two kEnemy22 and the boss kEnemy61, which counts as one defeat like the rest.
constexpr int kBigGoal = 4;
constexpr int kSweepGoal = 4;
constexpr int kRemoteGoal = 3;

void playEffect(bool soundOn, const char* file) {
    if (soundOn) {
        Director::instance()->audio().playEffect(file);
    }
}

}  // namespace

// Queues a script step as a delay followed by a call, both run by scriptClock. Nothing here
// cancels an earlier wait, so two steps queued close together both run. Without a clock the step
// is dropped and the script goes no further.
void TutorialLayer::after(float seconds, void (TutorialLayer::*step)()) {
    if (scriptClock == nullptr) {
        return;
    }
    // The queued call holds a reference to the layer, so the member function cannot run on a
    // destroyed object.
    engine::RefPtr<TutorialLayer> self(this);
    scriptClock->runAction(
        engine::Sequence::create({engine::DelayTime::create(seconds),
                                  engine::CallFunc::create([self, step] { (self.get()->*step)(); })}));
}

// Holds each enemy on its own, so only those on the layer at this moment stop. A robot added
// afterwards moves freely, which is why the steps place their robots first and pause later.
void TutorialLayer::pauseEnemies() {
    if (enemyLayer != nullptr) {
        for (engine::Node* enemy : enemyLayer->children()) {
            enemy->pauseSchedulerAndActions();
        }
    }
}

void TutorialLayer::resumeEnemies() {
    if (enemyLayer != nullptr) {
        for (engine::Node* enemy : enemyLayer->children()) {
            enemy->resumeSchedulerAndActions();
        }
    }
}

// Places a robot at fractions of the window and returns a borrowed pointer: the local reference
// ends here and the enemy layer keeps the robot alive. The result is null when creation fails or
// there is no layer, so callers test it before running an action on it.
EnemySprite* TutorialLayer::addEnemy(int kind, float x, float y) {
    auto enemy = EnemySprite::create(static_cast<kEnemy>(kind), 0);
    if (!enemy || enemyLayer == nullptr) {
        return nullptr;
    }
    // The catalogue's own start and pattern give way to the script's place.
    enemy->stopAllActions();
    // The kind doubles as the tag, which is how positionOf and kEnemy61Action find a robot again.
    // Robots of one kind share a tag, so a lookup gives just one of them.
    enemy->setTag(kind);
    Dialog::addAt(enemyLayer, enemy.get(), x, y, 4);
    return enemy.get();
}

// Loops the finger from the heroine to each target in turn, jumping back to her before each
// one-second glide. The three targets of section_04_03 make six legs and a three-second loop.
// Targets are positions in points, not fractions of the window.
void TutorialLayer::pointAt(std::initializer_list<Vec2> targets) {
    if (pointerFinger == nullptr || girl == nullptr) {
        return;
    }
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> legs;
    for (const Vec2& target : targets) {
        legs.push_back(engine::Place::create(girl->position()));
        legs.push_back(engine::MoveTo::create(1.0f, target));
    }
    // The old loop has to go first, or two endless actions would both be moving the finger.
    pointerFinger->stopAllActions();
    pointerFinger->setPosition(girl->position());
    pointerFinger->setVisible(true);
    pointerFinger->runAction(engine::RepeatForever::create(engine::Sequence::create(legs)));
}

void TutorialLayer::stopFinger() {
    if (pointerFinger != nullptr) {
        pointerFinger->stopAllActions();
        pointerFinger->setVisible(false);
    }
}

// Blinks the tray finger beside the icon of a slot. Icon tags run on from firstTrayIcon, so slot 3
// is that tag plus 3; a missing icon leaves the finger as it was.
void TutorialLayer::pointAtTray(int slot) {
    engine::Node* icon = getChildByTag(tags().firstTrayIcon.tag + slot);
    if (trayFinger == nullptr || icon == nullptr) {
        return;
    }
    const engine::Size size = icon->contentSize();
    trayFinger->stopAllActions();
    // Half a width to the right of the icon's position and a fifth of its height below: a 100 by
    // 100 icon at (200, 50) puts the finger at (250, 30).
    trayFinger->setPosition(icon->positionX() + 0.5f * size.width, icon->positionY() - 0.2f * size.height);
    trayFinger->setVisible(true);
    trayFinger->runAction(engine::RepeatForever::create(engine::Blink::create(0.5f, 2)));
}

// Swaps the panel's picture in place. The cast gives null both for a missing node and for one that
// is not a sprite, and a texture that fails to load leaves the old picture up.
void TutorialLayer::setPanelActive(int slot, bool active) {
    auto* panel = dynamic_cast<engine::Sprite*>(getChildByTag(kTagFirstPanel + slot));
    if (panel == nullptr) {
        return;
    }
    const char* file = active ? "item_panel_active.png" : "item_panel_none.png";
    if (auto* texture = Director::instance()->textureCache().addImage(file)) {
        panel->setTexture(texture);
    }
}

void TutorialLayer::rebuildTreasures() {
    if (treasureLayer != nullptr) {
        treasureLayer->removeAllChildren();
    }
    // Back to five, however many the lessons have cost the player.
    treasureCount = 5;
    // The icons are frames of the start-up sheet, which the battle unloads once it is built.
    auto& frames = Director::instance()->spriteFrameCache();
    // Loaded just before createLife and dropped just after it, so the sheet is held only while the
    // icons are being built.
    frames.addSpriteFramesWithFile("atras_game_init2.plist");
    GameScene::createLife();
    frames.removeSpriteFramesFromFile("atras_game_init2.plist");
}

// Selection, frame and bomb in hand change together so that they agree. selectedBomb is set first
// because replaceHandBomb takes no argument to tell it the kind.
void TutorialLayer::selectNormalBomb() {
    selectedBomb = kBomb00;
    showSelectionFrame(0);
    replaceHandBomb();
}

// Paints the bottom quarter of the window, the same quarter in which onTouchBegan accepts a throw;
// in a window 960 high that is the lowest 240. If one of the two limits changes, the other has to
// follow.
void TutorialLayer::paintBand(int forChara) {
    auto* band = dynamic_cast<engine::DrawNode*>(getChildByTag(tags().band.tag));
    if (band == nullptr) {
        return;
    }
    const float w = winSize.width;
    const float h = winSize.height;
    const Vec2 corners[4] = {{0, 0}, {0, 0.25f * h}, {w, 0.25f * h}, {w, 0}};
    const engine::Color4F fill =
        forChara == 0 ? engine::Color4F{0, 0, 0, 0.5f} : engine::Color4F{0.7f, 0.7f, 0, 0.5f};
    // Drawing adds to what the node already holds, so without this the half-transparent fills
    // would pile up at each change of heroine.
    band->clear();
    band->drawPolygon(corners, 4, fill, 1, engine::Color4F{0, 0, 0, 1});
}

namespace {

// The skill button, whatever the state of play: the script shows it when its lesson comes.
void showSkillButton(TutorialLayer& layer) {
    if (auto* menu = dynamic_cast<engine::Menu*>(layer.getChildByTag(layer.tags().skillMenu.tag))) {
        menu->setVisible(true);
        menu->setEnabled(true);
    }
}

// Gives the position at the time of the call, not one that follows the robot, so the steps pause
// the enemies before they aim the finger. With no robot of that kind the answer is (0, 0).
Vec2 positionOf(const engine::Layer* enemies, int kind) {
    engine::Node* enemy = enemies != nullptr ? enemies->getChildByTag(kind) : nullptr;
    return enemy != nullptr ? enemy->position() : Vec2{};
}

}  // namespace

// Each kind of robot belongs to one lesson, so the kind alone picks the counter. The test is for
// equality with the goal, so a lesson ends once and further defeats do nothing. Some goals queue
// the next step with after; others set a step number and leave it to the next tap, through
// advanceTapStep.
void TutorialLayer::countDefeat(int kind) {
    switch (kind) {
        case kEnemy11:
            if (++flickDefeats == 1) {
                hideWindow();
                stopFinger();
                // No throws during the wait: section_02_02 turns touches on again once the new
                // robots stand.
                tapEnabled = false;
                after(1.0f, &TutorialLayer::section_02_01);
            }
            break;
        case kEnemy12:
            if (++comboDefeats == kComboGoal) {
                showWindow("連続して敵を倒すと\nコンボになるよ。");
                stopFinger();
                tapEnabled = false;
                after(0.8f, &TutorialLayer::section_03_01);
            }
            break;
        case kEnemy13:
        case kEnemy14:
            if (++blastDefeats == kBlastGoal) {
                showWindow("爆風で５コンボすると\nアイテム爆弾がもらえるよ！");
                stopFinger();
                // Lets the next tap close this window. Touches stay on here, so section_04_01
                // cancels the request if no tap has come within 1.5 seconds.
                windowCloseStep = 1;
                after(1.5f, &TutorialLayer::section_04_01);
            }
            break;
        case kEnemy15:
            if (++feverDefeats == kFeverGoal) {
                endTutorialFever();
                stopFinger();
                resumeEnemies();
                after(1.5f, &TutorialLayer::section_05_01);
            }
            break;
        case kEnemy16:
            if (++skillDefeats == kSkillGoal) {
                // With this value the next tap starts the change of heroine in section_06_01.
                skillLessonStep = 1;
                showWindow("「ピコ」の必殺技\nすごいでしょ？\n「ルル」の必殺技も\n使ってみよう");
                tapScreenStart();
            }
            break;
        case kEnemy18:
        case kEnemy19:
            if (++goldDefeats == kGoldGoal) {
                // In the Gold, Big and Sweep lessons a tap answers steps 1 and 5, and the tray
                // icon answers step 3. The values between them keep a second touch from repeating
                // a step.
                goldLessonStep = 5;
                showWindow("画面の左右の両端で\nはねかえるよ！\nボスに対して\n大ダメージを与えられるよ！");
                stopFinger();
                tapScreenStart();
                setPanelActive(1, false);
            }
            break;
        case kEnemy21:
        case kEnemy22:
        case kEnemy61:
            if (++bigDefeats == kBigGoal) {
                // The boss is part of this goal, so its timer has nothing left to move.
                unschedule(&TutorialLayer::kEnemy61Action);
                bigLessonStep = 5;
                showWindow("爆風の連鎖が狙いやすいよ！\n \nボスに対しては\n大ダメージを与えられるよ！");
                stopFinger();
                tapScreenStart();
                selectNormalBomb();
                setPanelActive(2, false);
            }
            break;
        case kEnemy25:
            if (++sweepDefeats == kSweepGoal) {
                sweepLessonStep = 5;
                showWindow(
                    "敵がたくさんいる時に\nまとめて倒せるよ！\nボスに対しては\n効かないから注意してね！");
                stopFinger();
                tapScreenStart();
                selectNormalBomb();
                setPanelActive(3, false);
            }
            break;
        case kEnemy26:
        case kEnemy27:
            if (++remoteDefeats == kRemoteGoal) {
                // The tap this waits for is not hinted; the Remote panel is greyed by the touch that
                // made this defeat, once it has counted the stock down (onTouchBegan).
                remoteLessonStep = 6;
                showWindow("爽快！\n確実に倒せるよね！");
                stopFinger();
                hideBalloon();
            }
            break;
        default:
            break;
    }
}

// Shows the opening text and waits. The tap that finds introStep at 1 leads to section_01_01 by
// way of advanceTapStep.
void TutorialLayer::section_00_01() {
    showWindow("「ポルタン帝国」から\n豚足とたいやきを\n守り抜け！！");
    introStep = 1;
    tapScreenStart();
}

// The first robot walks for 1.5 seconds with touches off; section_01_02 then freezes it, so the
// finger has a fixed target.
void TutorialLayer::section_01_01() {
    tapEnabled = false;
    if (EnemySprite* enemy = addEnemy(kEnemy11, 0.3f, 0.6f)) {
        enemy->runAction(Animation::robot00Animation(enemy, enemy->position()));
    }
    // Stage 7 gives voice_scene_01_07.mp3, 21 characters and the closing zero. A longer name would
    // be cut by snprintf, not written past the end.
    char voice[40];
    std::snprintf(voice, sizeof voice, "voice_scene_01_%02d.mp3", stage);
    playEffect(soundOn, voice);
    after(1.5f, &TutorialLayer::section_01_02);
}

void TutorialLayer::section_01_02() {
    tapEnabled = true;
    pauseEnemies();
    showWindow("キャラクターから\n敵にめがけてフリック！");
    // With the robot already down, positionOf would answer (0, 0) and the finger would point at
    // the corner.
    if (flickDefeats == 0) {
        pointAt({positionOf(enemyLayer, kEnemy11)});
    }
}

void TutorialLayer::section_02_01() {
    resumeEnemies();
    for (float x : {0.5f, 0.1f, 0.3f, 0.7f, 0.9f}) {
        addEnemy(kEnemy12, x, 0.6f);
    }
    after(1.5f, &TutorialLayer::section_02_02);
}

void TutorialLayer::section_02_02() {
    tapEnabled = true;
    pauseEnemies();
    showWindow("その調子で敵を倒して！");
    pointAt({positionOf(enemyLayer, kEnemy12)});
}

// One kEnemy14 with five kEnemy13 stacked above it, each 0.105 of the height higher than the last,
// up to 1.025, just over the top edge. They stay in line because addEnemy has stopped their own
// actions.
void TutorialLayer::section_03_01() {
    hideWindow();
    addEnemy(kEnemy14, 0.5f, 0.5f);
    for (float y : {0.605f, 0.71f, 0.815f, 0.92f, 1.025f}) {
        addEnemy(kEnemy13, 0.5f, y);
    }
    after(1.5f, &TutorialLayer::section_03_02);
}

void TutorialLayer::section_03_02() {
    pauseEnemies();
    showWindow("爆風で敵を倒せるよ。");
    pointAt({positionOf(enemyLayer, kEnemy14)});
    tapEnabled = true;
}

void TutorialLayer::section_04_01() {
    tapEnabled = false;
    // Emptied, not closed: the UFO's text comes into the same window.
    showWindow("");
    // The item window's text is gone with the others: a tap still waiting to close it would close
    // the UFO's window instead and swallow the first throw at the UFO.
    if (windowCloseStep == 1) {
        windowCloseStep = 2;
    }
    if (auto ufo = EnemySprite::create(kEnemy99, 0); ufo && enemyLayer != nullptr) {
        // The UFO does not go through addEnemy: it starts from the position create gave it. It
        // still gets its kind as tag, which section_04_02 needs to aim the finger.
        ufo->runAction(Animation::robot99Animation(ufo.get(), ufo->position()));
        enemyLayer->addChild(ufo.get(), 4, kEnemy99);
        playEffect(soundOn, "se_ufo.mp3");
    }
    after(1.5f, &TutorialLayer::section_04_02);
}

void TutorialLayer::section_04_02() {
    tapEnabled = true;
    pauseEnemies();
    showWindow("UFO出現！\n \nUFOを倒すと\nフィーバータイムになるよ！");
    pointAt({positionOf(enemyLayer, kEnemy99)});
}

// Places the fever's five robots without pausing them; section_04_04 does that two seconds later
// if the goal is still open. The finger sweeps over three fixed points in place of following a
// robot.
void TutorialLayer::section_04_03() {
    showWindow("フィーバー中は\n爆弾が大きくなって\nスピードが早くなるよ！");
    const Vec2 robots[] = {{0.1f, 0.7f}, {0.3f, 0.8f}, {0.5f, 0.7f}, {0.7f, 0.8f}, {0.9f, 0.7f}};
    for (const Vec2& at : robots) {
        addEnemy(kEnemy15, at.x, at.y);
    }
    const float w = winSize.width;
    const float h = winSize.height;
    // pointAt works in points, so these fractions are scaled by the window here.
    pointAt({{0.3f * w, 0.4f * h}, {0.5f * w, 0.45f * h}, {0.7f * w, 0.45f * h}});
    after(2.0f, &TutorialLayer::section_04_04);
}

void TutorialLayer::section_04_04() {
    // The fever's robots may all be down before their pause comes.
    if (feverDefeats < kFeverGoal) {
        // A pause after the goal would undo the resumeEnemies that countDefeat has already called.
        pauseEnemies();
    }
}

void TutorialLayer::section_05_01() {
    tapEnabled = false;
    showWindow("スキルゲージがたまったら\n必殺技が使えるよ！");
    const Vec2 robots[] = {{0.1f, 0.6f}, {0.3f, 0.7f}, {0.5f, 0.6f}, {0.7f, 0.7f}, {0.9f, 0.6f}};
    for (const Vec2& at : robots) {
        addEnemy(kEnemy16, at.x, at.y);
    }
    after(1.5f, &TutorialLayer::section_05_02);
}

void TutorialLayer::section_05_02() {
    showSkillButton(*this);
    // Throws and taps stay off, so that the skill button, enabled on its own menu just above, is
    // what the player can use.
    tapEnabled = false;
    showWindow("画面右下のスキルボタンを\n押してみて！");
    pauseEnemies();
}

// Changes heroine over three seconds: one of waiting, one in which the first fades out while the
// second fades in, and one more before section_06_02. That step hangs on the second picture's own
// sequence, not on after, so it follows the end of the fade.
void TutorialLayer::section_06_01() {
    playEffect(soundOn, "voice_change_01.mp3");
    if (firstGirl != nullptr) {
        // The two heroines cross-fade in their plain pictures; each takes her ready pose when in play.
        if (auto* texture = Director::instance()->textureCache().addImage("chara_01_01.png")) {
            firstGirl->setTexture(texture);
        }
        firstGirl->runAction(
            engine::Sequence::create({engine::DelayTime::create(1.0f), engine::FadeOut::create(1.0f)}));
    }
    if (auto second = engine::Sprite::create("chara_02_01.png")) {
        // She stands exactly where the first one does, so the fade looks like a change in place.
        second->setPosition(girl != nullptr ? girl->position() : Vec2{0.5f * winSize.width, heroineY()});
        // Clear from the start, or she would be in full view during the second before her fade.
        second->setOpacity(0);
        engine::RefPtr<TutorialLayer> self(this);
        second->runAction(engine::Sequence::create({
            engine::DelayTime::create(1.0f),
            engine::FadeIn::create(1.0f),
            engine::DelayTime::create(1.0f),
            engine::CallFunc::create([self] { self->section_06_02(); }),
        }));
        addChild(second.get(), kZGirl, kTagSecondGirl);
        // A borrowed pointer: the layer's child list keeps her alive.
        secondGirl = second.get();
    }
    // They walk down into the bombs the next lesson places.
    for (float x : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        if (EnemySprite* enemy = addEnemy(kEnemy17, x, 1.35f)) {
            enemy->runAction(Animation::robot00Animation(enemy, enemy->position()));
        }
    }
}

// Puts the second heroine in play: the skill, band colour, gauge and treasures all change here,
// and section_12_01 turns back what belongs to the first.
void TutorialLayer::section_06_02() {
    // Touches stay off until the skill is used, so this value waits for no tap here.
    skillLessonStep = 1;
    playEffect(soundOn, "voice_change_02.mp3");
    chara = 1;
    if (secondGirl != nullptr) {
        if (auto* texture = Director::instance()->textureCache().addImage("chara_02_03.png")) {
            secondGirl->setTexture(texture);
        }
        // Moved only when the second sprite exists, because pointAt starts its finger from girl
        // and gives up on null.
        girl = secondGirl;
    }
    if (firstGirl != nullptr) {
        // Hidden, not removed: section_12_01 shows her again for the ending.
        firstGirl->setVisible(false);
    }
    paintBand(1);
    showWindow("「ルル」の必殺技は\n画面内に爆弾をおける技だよ。\n \nもう一度スキルボタンを\n押してみて！");
    if (engine::ProgressTimer* bar = skillGauge()) {
        bar->setPercentage(100);
    }
    showSkillButton(*this);
    rebuildTreasures();
    // The robots wait above the field until the skill is used: the lesson waits for the player.
    pauseEnemies();
}

// Jumps the skill lesson to step 6, the next value a tap answers. That tap shows the rules, and
// section_06_04 then waits for the one that opens the item lessons.
void TutorialLayer::section_06_03() {
    clearScreen();
    skillLessonStep = 6;
    showWindow("とにかく何回も\n画面をタップしてみて！");
    tapScreenStart();
}

void TutorialLayer::section_06_04() {
    skillLessonStep = 8;
    tapScreenStart();
}

// Opens the item lessons: the highlight moves from panel 0 to panel 1, and the first tap leads on
// to the tray.
void TutorialLayer::section_07_01() {
    showWindow("まずは「貫通爆弾」\n敵を貫通して倒せるよ!\nボスに対しては\n大ダメージを与えられるよ！");
    goldLessonStep = 1;
    tapScreenStart();
    setPanelActive(0, false);
    setPanelActive(1, true);
}

void TutorialLayer::section_07_02() {
    // Step 3 makes trayLessonTouch accept slot 1. No tap step answers to 3, so a touch anywhere
    // else does not move the lesson on.
    goldLessonStep = 3;
    tapEnabled = true;
    showWindow("画面下の\n左から２番目の爆弾を\nタッチしてね");
    showBalloon("爆弾をタップ！");
    pointAtTray(1);
}

void TutorialLayer::section_07_03() {
    tapEnabled = false;
    addEnemy(kEnemy18, 0.35f, 0.63f);
    const Vec2 robots[] = {{0.21f, 0.76f}, {0.07f, 0.89f}, {0.65f, 0.63f}, {0.75f, 0.76f}, {0.85f, 0.89f}};
    for (const Vec2& at : robots) {
        addEnemy(kEnemy19, at.x, at.y);
    }
    after(1.0f, &TutorialLayer::section_07_04);
}

void TutorialLayer::section_07_04() {
    tapEnabled = true;
    showWindow("爆弾の投げ方は同じだよ");
    pauseEnemies();
    pointAt({positionOf(enemyLayer, kEnemy18)});
}

// Runs half a second after the window's text appears. Until then no step waits for a tap, so a
// quick double tap cannot skip the text.
void TutorialLayer::section_08_01() {
    bigLessonStep = 1;
    tapScreenStart();
}

void TutorialLayer::section_08_02() {
    bigLessonStep = 3;
    tapEnabled = true;
    showWindow("画面下の\n左から３番目の爆弾を\nタッチしてね");
    showBalloon("爆弾をタップ！");
    pointAtTray(2);
}

// Three robots in a column at 0.35 and the boss apart from them at 0.7. The boss gets its moves
// from a repeating timer, started here and stopped when the lesson's goal is met.
void TutorialLayer::section_08_03() {
    tapEnabled = false;
    addEnemy(kEnemy21, 0.35f, 0.45f);
    addEnemy(kEnemy22, 0.35f, 0.7f);
    addEnemy(kEnemy22, 0.35f, 0.95f);
    addEnemy(kEnemy61, 0.7f, 0.6f);
    schedule(&TutorialLayer::kEnemy61Action, 2.7f);
    after(1.0f, &TutorialLayer::section_08_04);
}

void TutorialLayer::section_08_04() {
    tapEnabled = true;
    showWindow("爆弾の投げ方は同じだよ");
    pauseEnemies();
    // The boss's own move goes on every 2.7 s through the lesson: it is what the lesson shows.
    if (engine::Node* boss = enemyLayer != nullptr ? enemyLayer->getChildByTag(kEnemy61) : nullptr) {
        boss->resumeSchedulerAndActions();
    }
    pointAt({positionOf(enemyLayer, kEnemy21)});
}

// Looks the boss up by tag at each call, since a defeat may have taken it off the layer since the
// last one. When it is gone the timer removes itself.
void TutorialLayer::kEnemy61Action(float /*dt*/) {
    engine::Node* boss = enemyLayer != nullptr ? enemyLayer->getChildByTag(kEnemy61) : nullptr;
    if (boss == nullptr) {
        unschedule(&TutorialLayer::kEnemy61Action);
        return;
    }
    // A boss held by a freeze keeps its move for later; a new one would only pile up behind it.
    if (boss->isSchedulerPaused() || boss->getActionByTag(kTagBossMove) != nullptr) {
        return;
    }
    auto move = Animation::robot61Animation();
    // The check above finds a running move by this tag, so a call that comes too early leaves
    // without starting a second one.
    move->setTag(kTagBossMove);
    boss->runAction(move);
}

void TutorialLayer::section_09_01() {
    sweepLessonStep = 1;
    tapScreenStart();
}

void TutorialLayer::section_09_02() {
    sweepLessonStep = 3;
    tapEnabled = true;
    showWindow("画面下の\n右から３番目の爆弾を\nタッチしてね");
    showBalloon("爆弾をタップ！");
    // Slot 3 of 0 to 5 is the third icon from the right, as the text says.
    pointAtTray(3);
}

// All four start outside the window: two above the top at 1.1, one past the left edge at -0.1 and
// one past the right at 1.1. They get 2.7 seconds to walk in before section_09_04 holds them.
void TutorialLayer::section_09_03() {
    tapEnabled = false;
    showWindow("爆弾の投げ方は同じだよ");
    const struct {
        float x, y;
        int side;
    } robots[] = {{0.2f, 1.1f, 0}, {0.8f, 1.1f, 0}, {-0.1f, 0.8f, 1}, {1.1f, 0.8f, 2}};
    for (const auto& robot : robots) {
        if (EnemySprite* enemy = addEnemy(kEnemy25, robot.x, robot.y)) {
            enemy->runAction(Animation::robot03Animation(enemy, enemy->position(), robot.side, 1.0f));
        }
    }
    after(2.7f, &TutorialLayer::section_09_04);
}

void TutorialLayer::section_09_04() {
    sweepLessonStep = 4;
    tapEnabled = true;
    pauseEnemies();
    // A fixed spot in the middle, not a robot: this bomb clears the whole screen, so the aim does
    // not matter.
    pointAt({{0.5f * winSize.width, 0.4f * winSize.height}});
}

void TutorialLayer::section_10_01() {
    remoteLessonStep = 1;
    tapScreenStart();
}

void TutorialLayer::section_10_02() {
    remoteLessonStep = 3;
    tapEnabled = true;
    showWindow("画面下の\n右から２番目の爆弾を\nタッチしてね");
    showBalloon("爆弾をタップ！");
    pointAtTray(4);
}

// Three robots come in from just above the top edge, with kEnemy27 in the middle so that
// section_10_04 can find it by its kind.
void TutorialLayer::section_10_03() {
    tapEnabled = false;
    const struct {
        int kind;
        float x;
    } robots[] = {{kEnemy26, 0.25f}, {kEnemy27, 0.5f}, {kEnemy26, 0.75f}};
    for (const auto& robot : robots) {
        if (EnemySprite* enemy = addEnemy(robot.kind, robot.x, 1.05f)) {
            enemy->runAction(Animation::robot04Animation(enemy, enemy->position(), 1.0f));
        }
    }
    after(2.0f, &TutorialLayer::section_10_04);
}

void TutorialLayer::section_10_04() {
    // Step 5 waits for defeats, not for a tap or the tray; countDefeat moves it to 6 at the third
    // robot.
    remoteLessonStep = 5;
    tapEnabled = true;
    showWindow("敵をタッチ！");
    pauseEnemies();
    if (pointerFinger != nullptr) {
        pointerFinger->stopAllActions();
        // The finger blinks on the robot itself and does not glide from the heroine, because here
        // the enemy is touched directly and nothing is thrown.
        pointerFinger->setPosition(positionOf(enemyLayer, kEnemy27));
        pointerFinger->setVisible(true);
        pointerFinger->runAction(engine::RepeatForever::create(engine::Blink::create(1.0f, 2)));
    }
}

void TutorialLayer::section_11_01() {
    drinkLessonStep = 1;
    tapScreenStart();
}

// Unlike the bomb lessons, the robots are placed before the icon is touched, since the drink sets
// off the skill at once. countDefeat has no case for kEnemy23, so their number is tied to no goal.
void TutorialLayer::section_11_02() {
    drinkLessonStep = 3;
    tapEnabled = true;
    showWindow("画面下の\n一番右のドリンクを\nタッチしてね");
    showBalloon("爆弾をタップ！");
    pointAtTray(5);
    for (float x : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        addEnemy(kEnemy23, x, 0.65f);
    }
    pauseEnemies();
}

// Brings back the first heroine with her skill, band and bomb, and fresh treasures, for the
// closing talk.
void TutorialLayer::section_12_01() {
    chara = 0;
    if (firstGirl != nullptr) {
        if (auto* texture = Director::instance()->textureCache().addImage("chara_01_03.png")) {
            firstGirl->setTexture(texture);
        }
        // Her fade in section_06_01 left her fully transparent, so making her visible would not be
        // enough to show her.
        firstGirl->setOpacity(255);
        firstGirl->setVisible(true);
        girl = firstGirl;
    }
    if (secondGirl != nullptr) {
        secondGirl->setVisible(false);
    }
    rebuildTreasures();
    selectNormalBomb();
    paintBand(0);
    endingStep = 3;
    tapScreenStart();
    setPanelActive(5, false);
}

void TutorialLayer::section_12_02() {
    if (EnemySprite* boss = addEnemy(kEnemy24, 0.5f, 0.6f)) {
        // From 0.6 down to 0.1 of the height in three seconds, which ends inside the bottom band.
        boss->runAction(engine::MoveBy::create(3.0f, {0, -0.5f * winSize.height}));
    }
}

void TutorialLayer::section_12_03() {
    endingStep = 7;
    tapScreenStart();
}

void TutorialLayer::section_12_04() {
    endingStep = 9;
    tapScreenStart();
}

void TutorialLayer::section_12_05() {
    // The gift is given once per device: a second run goes straight to the closing tap.
    endingStep = SavedState::get(SavedState::tutorialItem) ? 99 : 11;
    tapScreenStart();
}

// Adds three to each of five items and to the souls, so a player who already holds two of an item
// ends with five.
void TutorialLayer::section_12_06() {
    for (const SavedState::IntKey* key :
         {&SavedState::bombGoldKey, &SavedState::bombBigKey, &SavedState::bombSweepKey,
          &SavedState::bombRemoteKey, &SavedState::bombEnergyKey, &SavedState::soulKey}) {
        SavedState::add(*key, 3);
    }
    // Set before the flush, so that the gift and the mark that it was given are written out
    // together. section_12_05 reads the mark on the next run.
    SavedState::set(SavedState::tutorialItem, true);
    SavedState::flush();
    giftGiven = true;
    endingStep = 99;
    tapScreenStart();
}
