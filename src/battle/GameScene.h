#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/InAppBillingDelegate.h"
#include "battle/BattleTags.h"
#include "battle/BombSprite.h"
#include "enemies/kEnemy.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakRef.h"
#include "progression/HeartTimer.h"

class EnemySprite;

namespace engine {
class FieldWriter;
class LabelBMFont;
class LabelTTF;
class LayerColor;
class Menu;
class Node;
class ProgressTimer;
class Ref;
class Scene;
class Sprite;
class SpriteBatchNode;
class Touch;
}  // namespace engine

// The battle: one full-screen layer holding the heroine, her five treasures, the enemies, the bombs,
// the blasts, the score, the skill gauge and the item tray. Its members span many rules; each rule's
// members are defined in the source file named above its block. Fields are public because every
// rule file, the runner's inspection and the tests read them under their own names.
//
// Pointer fields that name children do not own them: plain pointers stay valid while the battle's
// own child is in the tree (nothing removes those), WeakRef fields read empty once their node is
// gone (the hand bomb, the combo labels, the dialogs).
class GameScene : public engine::Layer, public InAppBillingDelegate {
public:
    // Lifecycle and layout (src/battle/GameScene.cpp).
    // A new battle layer for heroine `chara` (0 or 1); `gameMode` is only handed back on retry.
    // Null when the layout cannot be built.
    static engine::RefPtr<GameScene> createWithParam(int chara, int gameMode);
    // A scene holding the battle layer as its only child (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> sceneWithParam(int chara, int gameMode);
    static engine::RefPtr<engine::Scene> scene();

    virtual bool initWithParam(int chara, int gameMode);
    void createGround();
    void createGirl(bool first);
    void createGameLabel();
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void startGame(float dt);
    // The per-frame step; dt is the frame's length in seconds.
    void update(float dt) override;
    void gameOver(float dt);
    void invisibleBalloon();
    void keyBackClicked() override;
    void keyMenuClicked() override;
    const char* className() const override { return "GameScene"; }

    // Stage changes: the backgrounds' cross-fade and the stage voice (src/battle/GameSceneStages.cpp).
    void sceneChangeStart(int stage);
    virtual void sceneChangeEnd();

    // What the runner's inspection reads (src/battle/GameSceneFields.cpp).
    void dumpFields(engine::FieldWriter& out) const override;
    engine::Node* fieldNode(const std::string& name) const override;

    // Bombs, touches and flight (src/battle/GameSceneThrow.cpp).
    void createBomb();
    // Removes the bomb from its layer, which destroys it with its running actions.
    void deleteBomb(BombSprite* bomb);
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // Moves a thrown bomb by one frame; returns false when it left the screen and was retired.
    bool flyBomb(BombSprite* bomb, float dt);

    // Hits, blasts, combos and score (src/battle/GameSceneHits.cpp).
    // Blast, bomb and sweep contacts of one visible enemy during the scan of one bomb. The bomb's
    // box and y are as they were at the frame's start; `bombInPlay` is false once it was retired.
    void testContacts(BombSprite* bomb, bool bombInPlay, const engine::Rect& bombBox, float bombY,
                      EnemySprite* enemy);
    void advanceSweep();
    // The outcome of one contact; `hitter` is the bomb, the blast or the enemy itself.
    void bombHit(EnemySprite* enemy, engine::Sprite* hitter);
    // The item a blast chain of five gives, shown at (x, y) in layer points.
    void giveChainItem(float x, float y, float chainLabelHeight);
    void createBlast(EnemySprite* enemy);
    virtual void beatEnemyControl(EnemySprite* enemy);
    virtual void createScoreLabel();
    void setScoreNumber();
    void removeComboLabel(engine::Node* node);

    // Treasures, theft and defeat (src/battle/GameSceneTreasures.cpp).
    virtual void createLife();
    // The steal line of the frame scan.
    void testStealLine(EnemySprite* enemy);
    void lifeStolen(EnemySprite* enemy);
    void damageGirl(EnemySprite* enemy);

    // Skills (src/battle/GameSceneSkills.cpp).
    void createConboBar();
    void skillButton();
    void skillButtonCallBack(engine::Ref* sender);
    // A touch while `selectedBomb` is 2005; `location` in layer points.
    void placeSkillBomb(const engine::Vec2& location);
    // Step 4 of an ordinary enemy's hit: fills the gauge by the hitter and the combo state.
    void fillSkillGauge(engine::Sprite* hitter);
    // The gauge (tag 42), or null before createConboBar; its percentage is the skill charge.
    engine::ProgressTimer* skillGauge() const;
    virtual void skillCutInSE1();
    void skillCutInSE2();
    virtual void skillStart1();
    virtual void skillStart2();
    // The 3-2-1 numerals at (0.5w, 0.6h): "1" is gone 3.0 s from now, when `afterOne` runs.
    void showCountdown(std::function<void()> afterOne);
    virtual void skillEnd1();
    virtual void skillEnd2();
    void skill2BombRemove(float dt);
    // Whether a boss hit by the heroine-1 sweep takes its 10 damage now: once per boss per sweep.
    bool takesSkillDamage(EnemySprite* boss);

    // Item bombs (src/battle/GameSceneItems.cpp).
    void createItem();
    // What a touch on the tray did, for the touch-start handler.
    enum class TrayTouch { Continue, Consumed };
    TrayTouch trayTouch(const engine::Vec2& location);
    // Shows the selection frame of slot k (0 normal .. 4 Remote) and hides the others of 300..304.
    void showSelectionFrame(int k);
    // The count label and panel of slot 1..5 after its count changed.
    void refreshItemSlot(int slot);
    // Step 4 of the throw: the thrown item's count, quest flag and tray slot.
    void useItemOnThrow();
    void sweepEnemy();
    // A touch while the Remote bomb is selected; `location` in layer points.
    void remoteTouch(const engine::Vec2& location);
    // Replaces a bomb waiting in the hand with the one createBomb gives now; a bomb in flight stays.
    void replaceHandBomb();
    // The balloon (tags 44, 45) with `text`; the brief form hides it again after 2.0 s.
    void showBalloon(const std::string& text);
    void showBalloonBriefly(const std::string& text);

    // Fever (src/battle/GameSceneFever.cpp).
    // The final step of a hit on the UFO.
    virtual void startFever();
    // One wave of stars, every 0.6 s, ten in all; the tenth sends the star that ends fever.
    void createFever(float dt);
    void endFever();

    // The rules a scripted battle (the tutorial) changes. Each default is the battle's own rule,
    // defined in the file of that rule; an override is the whole of the difference.
    // The tags and z-orders of the children the tutorial lays out otherwise (src/battle/GameScene.cpp).
    virtual const BattleTags& tags() const;
    // The heroine's y in points (src/battle/GameScene.cpp).
    virtual float heroineY() const;
    // A throw needs its release above this y in points; whether the next bomb is in the hand at
    // once after a throw (src/battle/GameSceneThrow.cpp).
    virtual float throwLineY() const;
    virtual bool refillsHandOnThrow() const;
    // Step 4 of an ordinary enemy's hit; the battle's rule is fillSkillGauge. Hit points a boss
    // loses to heroine 1's sweep; frames a sweep lasts; whether a blast chain of this length gives
    // an item (src/battle/GameSceneHits.cpp).
    virtual void chargeSkillGauge(EnemySprite* enemy, engine::Sprite* hitter);
    // Explosions of heroine 1's screen-wide blast (src/battle/GameSceneSkills.cpp).
    virtual int skillExplosions() const;
    virtual int skillBossDamage() const;
    virtual int sweepFrames() const;
    virtual bool chainGivesItem(int chainLength) const;
    // The steal line's y in points; how far and how long (seconds) a stolen treasure and its
    // thief travel from `at`; the node the treasure icons are children of; what happens when the
    // last treasure is gone (src/battle/GameSceneTreasures.cpp).
    virtual float stealLineY() const;
    virtual engine::Vec2 escapeMove(const engine::Vec2& at) const;
    virtual float escapeTime() const;
    virtual engine::Node* treasureParent();
    virtual void treasuresLost();
    // The balloon's text when a Remote touch misses (src/battle/GameSceneItems.cpp).
    virtual const char* remoteMissText() const;
    // Whether fever ends after its tenth star wave (src/battle/GameSceneFever.cpp).
    virtual bool feverEndsByItself() const;

    // Enemy waves (src/enemies/GameSceneWaves.cpp; the bosses' actions in GameSceneBosses.cpp).
    // The spawn tick, every `spawnInterval` seconds.
    void showEnemyControl(float dt);
    // One of the kinds 1001..1005, chosen with the weights a..e in percent.
    kEnemy enemyRandom1(int a, int b, int c, int d, int e);
    // The kind of a spawn after 900: rarely a boss, never one while `bossCount` >= 2.
    kEnemy enemyRandom2(int bossCount);
    // Starts the periodic action of the enemy's kind (only five bosses have one).
    void enemySkillAction(EnemySprite* enemy);
    void kEnemy71Action(float dt);
    void kEnemy72Action(float dt);
    void kEnemy74Action(float dt);
    void kEnemy77Action(float dt);
    void kEnemy79Action(float dt);
    // After a hit that left `enemy` alive: boss 1077 at 10 hp or less turns angry.
    void angryBoss(EnemySprite* enemy);

    // Game life (src/progression/GameSceneLife.cpp).
    // Reads the saved hearts, builds the hearts display on the results frame and credits the time
    // elapsed since the last save.
    void loadGameLife();
    // Spends one heart; false (and the refill dialog opened) when none is left.
    bool useLife();
    // Writes the hearts and the reference time of this moment; flushes.
    void saveGameLife();
    // Credits `elapsedSeconds` of recovery and runs the heart timer (in `hearts`) while the set is
    // not full.
    void recoveryTime(int elapsedSeconds);
    // "Yes" and "no" of the refill dialog.
    void buttonLifePurchase(engine::Ref* sender);
    void buttonDismissCallback2(engine::Ref* sender);

    // Results, high score and ranking (src/progression/GameSceneResults.cpp).
    // Writes back what the battle changed: item counts, the end of the spent heart, paid souls.
    void savingData();
    // Starts decoding, on workers, the pictures the end-of-battle dialogs show (the defeat opens
    // them one second later), so that the frame that builds them decodes nothing.
    void preloadEndOfBattle();
    void daialogResult();
    // True when the game server answers the day request; otherwise, if `showMessage`, tells the
    // player `message` in a message box.
    bool checkNetwork(bool showMessage, const std::string& message);
    void buttonTopCallback(engine::Ref* sender);
    void buttonRetry(engine::Ref* sender);
    void buttonLineCallback(engine::Ref* sender);
    void buttonTwitterCallback(engine::Ref* sender);
    void buttonReviewCallback(engine::Ref* sender);
    void adStart();
    void adStop();
    // "1,234,567": the score as the results show it.
    static std::string formatScore(int value);
    // The share texts with the host's store link.
    std::string lineShareText() const;
    std::string twitterShareText() const;

    // Quests and unlocks (src/progression/GameSceneQuests.cpp).
    // Writes the unlocks this battle earned and opens the quest / tips dialog.
    void daialogQuest();
    // Steps 1 to 3 of daialogQuest: true when a voice clip was unlocked.
    bool writeQuests();

    // Pause and retire (src/progression/GameScenePause.cpp).
    void buttonPauseCallback(engine::Ref* sender);
    void buttonResumeCallback(engine::Ref* sender);
    void buttonRetiredCallback(engine::Ref* sender);
    void buttonCancelCallback(engine::Ref* sender);
    void buttonExitCallback(engine::Ref* sender);
    // Pauses (or resumes) the battle layer's and every enemy's actions and timers.
    void freezeField(bool frozen);

    // The continue offer and the countdown after it (src/progression/GameSceneContinue.cpp).
    void daialogContinue();
    void buttonContinue(engine::Ref* sender);
    void buttonDismissCallback(engine::Ref* sender);
    // 3-2-1, then restart; dt is unused.
    void countdown(float dt);
    void restart();
    // Opens the soul shop from the continue offer or the heart refill dialog.
    void buttonSoulPurchase(engine::Ref* sender);
    // Every 1.0 s while a shop opened from a dialog is up: the stored souls into soulCountLabel.
    void soulTimer(float dt);
    // The notice of too few souls, fading in and out over the dialog.
    void showSoulShortage();

    // The results' shop menu (src/progression/GameSceneShopMenu.cpp).
    void buttonItemshopCallback(engine::Ref* sender);
    virtual void buttonItemshopCloseCallback(engine::Ref* sender);
    virtual void buttonPurchaseSoulCallback(engine::Ref* sender);
    virtual void buttonPurchaseBombCallback(engine::Ref* sender);
    void removeLayer3();
    // Removes `layer` from its parent with cleanup; nothing for null.
    void removeLayer(engine::Node* layer);

    // The battle's state, in the order the design lists it. Everything starts at zero; startGame
    // gives the battle fields their starting values.
    engine::Size winSize;
    engine::WeakRef<engine::LabelBMFont> comboLabel;
    engine::WeakRef<engine::LabelBMFont> chainLabel;
    // Score digits, ones first.
    std::array<engine::LabelBMFont*, 6> scoreDigitLabels{};
    engine::LabelBMFont* goldCountLabel = nullptr;
    engine::LabelBMFont* bigCountLabel = nullptr;
    engine::LabelBMFont* sweepCountLabel = nullptr;
    engine::LabelBMFont* remoteCountLabel = nullptr;
    engine::LabelBMFont* energyCountLabel = nullptr;
    engine::Sprite* girl = nullptr;
    engine::Sprite* background1 = nullptr;
    engine::Sprite* background2 = nullptr;
    // The bomb in the heroine's hand (or the last one thrown until the next is made).
    engine::WeakRef<BombSprite> currentBomb;
    // Texture sources of the fever stars and the combo / chain words.
    engine::SpriteBatchNode* starBatch = nullptr;
    engine::SpriteBatchNode* comboTextBatch = nullptr;
    engine::SpriteBatchNode* chainTextBatch = nullptr;
    engine::Layer* blastLayer = nullptr;
    engine::Layer* enemyLayer = nullptr;
    engine::Layer* bombLayer = nullptr;
    bool soundOn = false;
    bool playing = false;
    int chara = 0;
    int gameMode = 0;
    int score = 0;
    int sweepFrameCount = 0;
    int maxEnemies = 0;
    int spawnCount = 0;
    int beatCount = 0;
    int speedLevel = 0;
    // Seconds between spawn ticks.
    float spawnInterval = 0;
    int treasureCount = 0;
    int goldCount = 0;
    int bigCount = 0;
    int sweepCount = 0;
    int remoteCount = 0;
    int energyCount = 0;
    // Points per second of a thrown bomb.
    float bombSpeed = 0;
    int continueCost = 0;
    int soulCount = 0;
    // kBomb kind of the next bomb put in the hand.
    int selectedBomb = 0;
    int maxCombo = 0;
    int maxChain = 0;
    // 1 means no combo / no chain.
    int combo = 0;
    int chain = 0;
    int feverWave = 0;
    int stage = 0;
    int ufoCountdown = 0;
    int placedBombCount = 0;
    int blastScanCount = 0;
    int spawnPause = 0;
    bool sweeping = false;
    bool skillSweeping = false;
    bool skillBossDamageReady = false;
    bool comboAlive = false;
    bool chainAlive = false;
    bool fever = false;
    bool soulsChanged = false;
    // One per enemy kind 1001..1005 (0..4) and 1071..1079 (5..13) defeated in this battle.
    std::array<bool, 14> beatFlags{};
    bool usedGold = false;
    bool usedBig = false;
    bool usedSweep = false;
    bool usedRemote = false;
    bool usedEnergy = false;
    bool usedSkill1 = false;
    bool usedSkill2 = false;
    // Game life: the hearts shown on the results frame, their countdown, its labels and the heart
    // timer ("lifeTimer").
    HeartTimer hearts{this, GameLife::kBattle};
    engine::WeakRef<engine::Sprite> heartIcon;
    engine::WeakRef<engine::Menu> lifeDialogMenu;
    engine::Menu* pauseMenu = nullptr;
    // End-of-battle dialogs.
    engine::WeakRef<engine::Sprite> resultFrame;
    engine::WeakRef<engine::Menu> resultMenu;
    engine::WeakRef<engine::Menu> continueMenu;
    engine::WeakRef<engine::LabelTTF> soulCountLabel;
    engine::WeakRef<engine::LayerColor> shopLayer;
    // A paid continue's countdown runs: play resumes at restart, nothing may freeze it meanwhile.
    bool restartPending = false;
    // Bosses the current heroine-1 sweep has already hurt.
    std::vector<engine::WeakRef<EnemySprite>> skillDamagedBosses;
    // The frame step's snapshots of the bombs and enemies, kept so that their capacity lasts.
    std::vector<engine::RefPtr<engine::Node>> contactBombs;
    std::vector<engine::RefPtr<engine::Node>> contactEnemies;

    // Index into beatFlags of an enemy kind, or -1 for kinds that have no flag.
    static int beatFlagIndex(int kind);
};
