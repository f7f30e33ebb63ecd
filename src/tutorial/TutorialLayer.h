#pragma once

#include <initializer_list>
#include <string>

#include "battle/GameScene.h"
#include "engine/core/RefPtr.h"

namespace engine {
class LabelTTF;
class Layer;
class Node;
class Scene;
class Sprite;
}  // namespace engine

// The scripted battle that teaches the game: a chain of steps (section_00_01 .. section_12_06)
// that show a message window, place the tutorial's robots, point at things with a blinking
// finger and wait for a tap, for a number of defeats or for a time. It plays by the battle's
// rules; where the tutorial's rules differ it overrides the battle's hooks, and each override is
// the whole of that difference (src/tutorial/TutorialRules.cpp). The step table is in
// src/tutorial/TutorialSteps.cpp, the touches in src/tutorial/TutorialTouches.cpp, the quit
// dialog in src/tutorial/TutorialQuitDialog.cpp, the layout and the message window in
// src/tutorial/TutorialLayer.cpp.
//
// Pointer fields name children of this layer and do not own them; they stay valid while the
// layer is in the tree (nothing removes them before buttonExitCallback, which clears them).
class TutorialLayer : public GameScene {
public:
    // As the battle's factories; the title opens the tutorial with sceneWithParam(0, 0).
    static engine::RefPtr<TutorialLayer> createWithParam(int chara, int gameMode);
    static engine::RefPtr<engine::Scene> sceneWithParam(int chara, int gameMode);
    static engine::RefPtr<engine::Scene> scene();

    bool initWithParam(int chara, int gameMode) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void startGame(float dt);
    void keyBackClicked() override;
    void keyMenuClicked() override;

    const char* className() const override { return "TutorialLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;
    engine::Node* fieldNode(const std::string& name) const override;

    // The message window with `text`; an empty text hides nothing, use hideWindow for that.
    void showWindow(const std::string& text);
    void hideWindow();
    void tapScreenStart();
    void tapScreenEnd();

    // The steps, in the order the player meets them (src/tutorial/TutorialSteps.cpp).
    void section_00_01();
    void section_01_01();
    void section_01_02();
    void section_02_01();
    void section_02_02();
    void section_03_01();
    void section_03_02();
    void section_04_01();
    void section_04_02();
    void section_04_03();
    void section_04_04();
    void section_05_01();
    void section_05_02();
    void section_06_01();
    void section_06_02();
    void section_06_03();
    void section_06_04();
    void section_07_01();
    void section_07_02();
    void section_07_03();
    void section_07_04();
    void section_08_01();
    void section_08_02();
    void section_08_03();
    void section_08_04();
    void section_09_01();
    void section_09_02();
    void section_09_03();
    void section_09_04();
    void section_10_01();
    void section_10_02();
    void section_10_03();
    void section_10_04();
    void section_11_01();
    void section_11_02();
    void section_12_01();
    void section_12_02();
    void section_12_03();
    void section_12_04();
    void section_12_05();
    void section_12_06();
    // The placing lesson's timed texts and its end (at 2.0 s and 3.0 s of the placing).
    void skillMid();
    void skillEnd0();
    void kEnemy61Action(float dt);
    // One robot of the last lesson's rush, every 0.3 s.
    void spawnThief(float dt);

    // Touches (src/tutorial/TutorialTouches.cpp).
    bool onTouchBegan(engine::Touch* touch) override;
    // A touch that a tap step was waiting for; false when none was.
    bool advanceTapStep();
    // A touch on the tray during the item lessons; false when it was not on an icon.
    bool trayLessonTouch(const engine::Vec2& location);
    // The script's answer to a defeat of `kind`.
    void countDefeat(int kind);

    // Quit dialog (src/tutorial/TutorialQuitDialog.cpp).
    void buttonRetiredCallback(engine::Ref* sender);
    void buttonResumeCallback(engine::Ref* sender);
    void buttonExitCallback(engine::Ref* sender);

    // The tutorial's tags and z-orders (src/tutorial/TutorialLayer.cpp).
    const BattleTags& tags() const override;

    // Rules that differ from the battle's (src/tutorial/TutorialRules.cpp).
    float heroineY() const override;
    float throwLineY() const override;
    bool refillsHandOnThrow() const override;
    void chargeSkillGauge(EnemySprite* enemy, engine::Sprite* hitter) override;
    int skillExplosions() const override;
    int skillBossDamage() const override;
    int sweepFrames() const override;
    bool chainGivesItem(int chainLength) const override;
    float stealLineY() const override;
    engine::Vec2 escapeMove(const engine::Vec2& at) const override;
    float escapeTime() const override;
    engine::Node* treasureParent() override;
    void treasuresLost() override;
    const char* remoteMissText() const override;
    bool feverEndsByItself() const override;
    void createScoreLabel() override;
    void createLife() override;
    void sceneChangeEnd() override;
    void beatEnemyControl(EnemySprite* enemy) override;
    void startFever() override;
    void skillCutInSE1() override;
    void skillStart2() override;
    void skillEnd1() override;
    void skillEnd2() override;

    // Runs `step` after `seconds` of game time on the script's own clock, which skills and
    // pauses of the battle layer do not stop.
    void after(float seconds, void (TutorialLayer::*step)());
    // Freezes or thaws every enemy's movement while the player is shown what to do.
    void pauseEnemies();
    void resumeEnemies();
    // Adds a robot of `kind` at (x, y) in fractions of the window.
    EnemySprite* addEnemy(int kind, float x, float y);
    // The pointing finger: from the heroine to each of `targets` (points) in turn, 1.0 s each,
    // forever; stopFinger hides it.
    void pointAt(std::initializer_list<engine::Vec2> targets);
    void stopFinger();
    // The tray finger blinking at the lower right of tray slot `slot` (0 normal .. 5 Energy).
    void pointAtTray(int slot);
    // Panel of tray slot `slot` active or greyed.
    void setPanelActive(int slot, bool active);
    // Five treasures of the heroine in play, in their own layer.
    void rebuildTreasures();
    // Selects the normal bomb again and puts one in the hand.
    void selectNormalBomb();
    // The band's fill for the heroine `forChara`.
    void paintBand(int forChara);
    // Hides the balloon and stops its blinking.
    void hideBalloon();
    void endTutorialFever();
    // Takes the mines of the last placing away at once.
    void removePlacedBombs();
    void clearScreen();

    // Touches reach the script and the game only while this is set.
    bool tapEnabled = false;
    int introStep = 0;
    int windowCloseStep = 0;
    int skillLessonStep = 0;
    int goldLessonStep = 0;
    int bigLessonStep = 0;
    int sweepLessonStep = 0;
    int remoteLessonStep = 0;
    int drinkLessonStep = 0;
    int endingStep = 0;
    // Defeats counted toward each lesson's goal.
    int flickDefeats = 0;
    int comboDefeats = 0;
    int blastDefeats = 0;
    int feverDefeats = 0;
    int skillDefeats = 0;
    int goldDefeats = 0;
    int bigDefeats = 0;
    int sweepDefeats = 0;
    int remoteDefeats = 0;
    // Set while the placing has outlived its countdown: the next placed bomb sets them off.
    bool placingWaitsForBomb = false;
    // Set once the gift of the last step is given.
    bool giftGiven = false;

    engine::Sprite* messageWindow = nullptr;
    engine::LabelTTF* messageText = nullptr;
    engine::Sprite* tapIcon = nullptr;
    engine::Sprite* pointerFinger = nullptr;
    engine::Sprite* trayFinger = nullptr;
    // The treasure icons' own layer.
    engine::Layer* treasureLayer = nullptr;
    // Heroine 1 and heroine 2; `girl` is the one in play.
    engine::Sprite* firstGirl = nullptr;
    engine::Sprite* secondGirl = nullptr;
    // Runs the script's timed steps.
    engine::Node* scriptClock = nullptr;
};
