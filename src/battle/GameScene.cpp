#include "battle/GameScene.h"

#include <cstdio>
#include <vector>

#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/DrawNode.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/NodeCast.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/core/WallClock.h"

using engine::Director;
using engine::Vec2;

namespace {

// Child tags of the battle layer that other rules look up again.
constexpr int kTagBackground1 = 0;
constexpr int kTagBackground2 = 1;
constexpr int kTagGroundMarks = 3;
constexpr int kTagGirl = 5;
constexpr int kTagHandBomb = 6;

// The battle's own tags and z-orders of the children a scripted battle lays out otherwise.
constexpr BattleTags kBattleTags{
    .skillGauge = {42, 9},
    .skillGaugeBack = {43, 9},
    .balloon = {44, 9},
    .balloonText = {45, 9},
    .skillMenu = {35, 11},
    .skillOverlay = {27, 11},
    .comboLayer = {11, 10},
    .chainLayer = {12, 10},
    .pauseMenu = {36, 12},
    .band = {engine::kInvalidTag, 1},
    .firstTrayIcon = {29, 9},
    .placedBomb = {7, 5},
};

// Batch nodes only lend their texture to the fever stars and the combo / chain words; 29 is the
// most of those on screen at once.
constexpr unsigned kBatchCapacity = 29;

}  // namespace

engine::RefPtr<GameScene> GameScene::createWithParam(int chara, int gameMode) {
    auto layer = engine::RefPtr<GameScene>::adopt(new GameScene());
    if (!layer->initWithParam(chara, gameMode)) {
        return {};
    }
    return layer;
}

engine::RefPtr<engine::Scene> GameScene::sceneWithParam(int chara, int gameMode) {
    auto scene = engine::Scene::create();
    // If the layer cannot be built, the scene is still returned, without a battle in it.
    if (auto layer = createWithParam(chara, gameMode)) {
        scene->addChild(layer.get());
    }
    return scene;
}

engine::RefPtr<engine::Scene> GameScene::scene() {
    // Without parameters the battle is heroine 0 in game mode 2.
    return sceneWithParam(0, 2);
}

bool GameScene::initWithParam(int chara, int gameMode) {
    if (!Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    // Both values have to be set before the create calls below: createGirl and createGround choose
    // pictures and colours by chara.
    this->gameMode = gameMode;
    this->chara = chara;

    auto* director = Director::instance();
    auto& audio = director->audio();
    if (audio.isBackgroundMusicPlaying()) {
        audio.stopBackgroundMusic();
    }
    soundOn = SavedState::get(SavedState::soundKey);
    if (soundOn) {
        audio.preloadBackgroundMusic("bgm_play.mp3");
        audio.preloadEffect("bgm_fever.mp3");
        audio.preloadEffect("se_bomb_01.mp3");
        audio.preloadEffect("se_bomb_02.mp3");
        audio.preloadEffect("se_ufo.mp3");
    }
    // createGirl, createGround and createGameLabel place their nodes as fractions of this size, so
    // it is read before they run.
    winSize = director->winSize();

    auto& frames = director->spriteFrameCache();
    frames.addSpriteFramesWithFile("atras_game_init2.plist");
    // Has to come before createGameLabel, which places the speech balloon from her position and
    // size.
    createGirl(true);
    createLife();
    createGround();
    createScoreLabel();
    createConboBar();
    createGameLabel();
    frames.addSpriteFramesWithFile("bomb2.plist");
    createItem();
    // What the first playing frame and the first hits show is loaded while the screen is built,
    // so that no frame of the battle decodes a picture.
    const bool second = chara == 1;
    director->textureCache().preload(
        {second ? "chara_02_03.png" : "chara_01_03.png", second ? "chara_02_04.png" : "chara_01_04.png",
         second ? "life_taiyaki.png" : "life_tonsoku.png", "star.png", "text_combo_01.png",
         "text_combo_02.png", "text_bomb_get.png", second ? "chara_02_skill.png" : "chara_01_skill.png",
         "robot_33.png", "robot_77.png"});
    frames.addSpriteFramesWithFile("enemy.plist");
    frames.addSpriteFramesWithFile("atras_blast_normal.plist");
    frames.addSpriteFramesWithFile("atras_blast_big.plist");
    director->fontCache().fontForFile("number_combo.fnt");
    director->fontCache().fontForFile("number_combo2.fnt");
    // The start-up frames are only needed while the screen is built; sprites made from them keep
    // their texture. The bomb atlas stays: bombs are made from it all battle long.
    frames.removeSpriteFramesFromFile("atras_game_init2.plist");
    return true;
}

void GameScene::createGround() {
    stage = 1;
    const float w = winSize.width;
    const float h = winSize.height;
    if (auto bg = engine::Sprite::create("bg_game_01.jpg")) {
        bg->setTag(kTagBackground1);
        Dialog::addAt(this, bg.get(), 0.5f, 0.5f);
        background1 = bg.get();
    }
    if (auto bg = engine::Sprite::create("bg_game_00.png")) {
        bg->setOpacity(0);
        bg->setTag(kTagBackground2);
        Dialog::addAt(this, bg.get(), 0.5f, 0.5f);
        background2 = bg.get();
    }

    // The bottom band: bombs are thrown from it and cannot be thrown into it.
    auto band = engine::DrawNode::create();
    const Vec2 corners[4] = {{0, 0}, {0, 0.25f * h}, {w, 0.25f * h}, {w, 0}};
    const engine::Color4F fill =
        chara == 0 ? engine::Color4F{0, 0, 0, 0.5f} : engine::Color4F{0.7f, 0.7f, 0, 0.5f};
    band->drawPolygon(corners, 4, fill, 1, engine::Color4F{0, 0, 0, 1});
    addChild(band.get(), tags().band.z, tags().band.tag);

    if (auto line = engine::Sprite::createWithSpriteFrameName("line.png")) {
        line->setTag(kTagGroundMarks);
        Dialog::addAt(this, line.get(), 0.5f, 0.25f, 2);
    }
    if (auto base = engine::Sprite::createWithSpriteFrameName("life_shita.png")) {
        base->setTag(kTagGroundMarks);
        Dialog::addAt(this, base.get(), 0.175f, 0.175f, 2);
    }
}

// Works in two steps. The first call makes the sprite; a later call only swaps its texture, so her
// position, tag and the girl pointer stay as they were.
void GameScene::createGirl(bool first) {
    const char* file = nullptr;
    if (first) {
        file = chara == 1 ? "chara_02_01.png" : "chara_01_01.png";
        if (auto sprite = engine::Sprite::create(file)) {
            sprite->setPosition(0.5f * winSize.width, heroineY());
            addChild(sprite.get(), 6, kTagGirl);
            // A plain pointer: once the local reference is gone, the layer's child list is what
            // keeps her alive.
            girl = sprite.get();
        }
        return;
    }
    // Her ready pose.
    file = chara == 1 ? "chara_02_03.png" : "chara_01_03.png";
    if (girl != nullptr) {
        if (auto* texture = Director::instance()->textureCache().addImage(file)) {
            girl->setTexture(texture);
        }
    }
}

const BattleTags& GameScene::tags() const {
    return kBattleTags;
}

float GameScene::heroineY() const {
    // On a screen 960 high this is 168, inside the 240-point bottom band. The hand bomb starts
    // from the same place.
    return 0.175f * winSize.height;
}

void GameScene::createGameLabel() {
    const float w = winSize.width;
    const float h = winSize.height;

    auto skillMenu = engine::Menu::create();
    skillMenu->setPosition(0, 0);
    auto normal = engine::Sprite::createWithSpriteFrameName("progress_button.png");
    auto pressed = engine::Sprite::createWithSpriteFrameName("progress_button.png");
    if (normal && pressed) {
        auto button =
            engine::MenuItemSprite::create(normal.get(), pressed.get(), nullptr,
                                           [this](engine::Ref* sender) { skillButtonCallBack(sender); });
        Dialog::addAt(skillMenu.get(), button.get(), 0.923f, 0.17f);
    }
    if (auto finger = engine::Sprite::createWithSpriteFrameName("finger.png")) {
        // Only points at the button; touching it does nothing.
        auto item = engine::MenuItemSprite::create(finger.get(), nullptr, nullptr, nullptr);
        item->runAction(engine::RepeatForever::create(engine::Blink::create(0.5f, 2)));
        Dialog::addAt(skillMenu.get(), item.get(), 0.96f, 0.15f);
    }
    skillMenu->setVisible(false);
    addChild(skillMenu.get(), tags().skillMenu.z, tags().skillMenu.tag);

    const Vec2 girlPos = girl != nullptr ? girl->position() : Vec2{0.5f * w, 0.175f * h};
    const engine::Size girlSize = girl != nullptr ? girl->contentSize() : engine::Size{0, 0};
    if (auto balloon = engine::Sprite::createWithSpriteFrameName("balloon.png")) {
        balloon->setPosition(girlPos.x + 1.1f * girlSize.width, girlPos.y + 0.36f * girlSize.height);
        balloon->setVisible(false);
        addChild(balloon.get(), tags().balloon.z, tags().balloon.tag);
    }
    auto text = engine::LabelTTF::create("", "HiraKakuProN-W6", TextSize::forBase(48));
    text->setColor(engine::Color3B{0, 0, 0});
    text->setPosition(girlPos.x + 1.1f * girlSize.width, girlPos.y + 0.42f * girlSize.height);
    text->setVisible(false);
    addChild(text.get(), tags().balloonText.z, tags().balloonText.tag);

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    if (auto picture = engine::Sprite::createWithSpriteFrameName("button_pause.png")) {
        auto button = engine::MenuItemSprite::create(
            picture.get(), nullptr, nullptr, [this](engine::Ref* sender) { buttonPauseCallback(sender); });
        Dialog::addAt(menu.get(), button.get(), 0.07f, 0.96f);
    }
    menu->setVisible(false);
    addChild(menu.get(), tags().pauseMenu.z, tags().pauseMenu.tag);
    pauseMenu = menu.get();
}

void GameScene::onEnter() {
    Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("GameScene");
}

void GameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The second is counted from the end of the transition, not from onEnter, so a slow transition
    // does not use it up.
    scheduleOnce(&GameScene::startGame, 1.0f);
}

void GameScene::startGame(float /*dt*/) {
    auto* director = Director::instance();
    if (soundOn) {
        auto& audio = director->audio();
        audio.playBackgroundMusic("bgm_play.mp3", false);
        audio.setBackgroundMusicVolume(chara == 0 ? 0.7f : 0.5f);
        audio.setEffectsVolume(1.0f);
    }
    director->random().seed(static_cast<uint32_t>(director->clock().now()));

    playing = true;
    score = 0;
    sweepFrameCount = 0;
    maxEnemies = 3;
    spawnCount = 0;
    beatCount = 0;
    speedLevel = 0;
    spawnInterval = 0.4f;
    treasureCount = 5;
    bombSpeed = 1200;
    continueCost = 1;
    selectedBomb = kBomb00;
    maxCombo = 0;
    maxChain = 0;
    combo = 1;
    chain = 1;
    feverWave = 0;
    ufoCountdown = 40;
    placedBombCount = 0;
    blastScanCount = 0;
    spawnPause = 0;
    sweeping = false;
    skillSweeping = false;
    skillBossDamageReady = true;
    comboAlive = false;
    chainAlive = false;
    fever = false;
    soulsChanged = false;
    beatFlags.fill(false);
    usedGold = usedBig = usedSweep = usedRemote = usedEnergy = false;
    usedSkill1 = usedSkill2 = false;

    createGirl(false);
    director->spriteFrameCache().addSpriteFramesWithFile("enemy.plist");

    auto enemies = engine::Layer::create();
    addChild(enemies.get(), 4);
    enemyLayer = enemies.get();
    auto bombs = engine::Layer::create();
    addChild(bombs.get(), 5);
    bombLayer = bombs.get();

    selectedBomb = kBomb00;
    if (auto bomb = BombSprite::create(kBomb00)) {
        if (girl != nullptr) {
            bomb->setPosition(girl->position());
        }
        bombLayer->addChild(bomb.get(), 5, kTagHandBomb);
        currentBomb = bomb.get();
    }
    showSelectionFrame(0);

    auto blasts = engine::Layer::create();
    addChild(blasts.get(), 7);
    blastLayer = blasts.get();
    director->spriteFrameCache().addSpriteFramesWithFile("atras_blast_normal.plist");
    director->spriteFrameCache().addSpriteFramesWithFile("atras_blast_big.plist");

    addChild(engine::Layer::create().get(), tags().comboLayer.z, tags().comboLayer.tag);
    addChild(engine::Layer::create().get(), tags().chainLayer.z, tags().chainLayer.tag);

    const auto addBatch = [this](const char* file) -> engine::SpriteBatchNode* {
        auto batch = engine::SpriteBatchNode::create(file, kBatchCapacity);
        if (!batch) {
            return nullptr;
        }
        addChild(batch.get());
        return batch.get();
    };
    starBatch = addBatch("star.png");
    comboTextBatch = addBatch("text_combo_01.png");
    chainTextBatch = addBatch("text_combo_02.png");

    schedule(&GameScene::showEnemyControl, spawnInterval);
    scheduleUpdate();

    sceneChangeEnd();
    if (pauseMenu != nullptr) {
        pauseMenu->setVisible(true);
    }
}

void GameScene::update(float dt) {
    // Bombs thrown or retired during the scan are left to the next frame or skipped: both walks
    // work on snapshots and skip what has left its layer meanwhile. Each bomb walks the enemies as
    // they are when its turn comes: the snapshot is taken again when the layer has changed since,
    // and let go where it changed, as a fresh one for each bomb would have been.
    uint64_t enemiesTaken = 0;
    // The steal line follows the window's size alone, which is set when the scene is made: asked
    // once here, it spares a call for every enemy that is still above it.
    const float stealLine = stealLineY();
    bombLayer->childrenSnapshot(&contactBombs);
    for (const auto& node : contactBombs) {
        auto* bomb = engine::nodeCast<BombSprite>(node.get());
        if (bomb == nullptr || bomb->parent() != bombLayer) {
            continue;
        }
        // Contacts use the bomb as it was before this frame's move.
        const engine::Rect bombBox = bomb->boundingBox();
        const float bombY = bomb->positionY();
        bool inPlay = true;
        if (bomb->getIsMoving()) {
            inPlay = flyBomb(bomb, dt);
        }
        if (contactEnemies.empty() || enemyLayer->childrenChanges() != enemiesTaken) {
            enemyLayer->childrenSnapshot(&contactEnemies);
            enemiesTaken = enemyLayer->childrenChanges();
        }
        for (const auto& child : contactEnemies) {
            auto* enemy = engine::nodeCast<EnemySprite>(child.get());
            if (enemy == nullptr || enemy->parent() != enemyLayer || !enemy->isVisible()) {
                continue;
            }
            testContacts(bomb, inPlay && bomb->parent() == bombLayer, bombBox, bombY, enemy);
            // A destroyed enemy has left the layer; it can steal nothing any more.
            if (enemy->parent() == enemyLayer && !(enemy->positionY() > stealLine)) {
                testStealLine(enemy);
            }
        }
        if (enemyLayer->childrenChanges() != enemiesTaken) {
            contactEnemies.clear();
        }
    }
    contactEnemies.clear();
    contactBombs.clear();
    advanceSweep();
    setScoreNumber();
}

void GameScene::gameOver(float /*dt*/) {
    // The end-of-battle dialogs take touches; `playing` stays false, so the battle ignores them.
    setTouchEnabled(true);
    if (soundOn) {
        auto& audio = Director::instance()->audio();
        audio.stopBackgroundMusic();
        if (fever) {
            // The fever's music is an effect; the fever ends below, and its music with it.
            audio.stopAllEffects();
        }
        // Has to follow stopAllEffects, which would silence this voice too, as it is played as an
        // effect.
        audio.playEffect(chara == 1 ? "voice_gameover_02.mp3" : "voice_gameover_01.mp3");
    }
    // Enemies run their own actions and timers, which the unschedule calls on this layer do not
    // reach, so each is paused by itself.
    for (const auto& enemy : enemyLayer->childrenSnapshot()) {
        enemy->pauseSchedulerAndActions();
    }
    unscheduleUpdate();
    unschedule(&GameScene::showEnemyControl);
    // The timers of the single enemy kinds are stopped without asking which of them is running.
    unschedule(&GameScene::kEnemy71Action);
    unschedule(&GameScene::kEnemy72Action);
    unschedule(&GameScene::kEnemy74Action);
    unschedule(&GameScene::kEnemy77Action);
    unschedule(&GameScene::kEnemy79Action);
    // This method has the signature of a timer callback; removing its own timer keeps it from
    // running a second time over the open dialogs.
    unschedule(&GameScene::gameOver);
    // A defeat in fever time ends the fever: its last wave would start the battle music over the
    // results and cut the game-over voice.
    if (fever) {
        // The wave timer is removed first, so no further wave can come after endFever.
        unschedule(&GameScene::createFever);
        endFever();
    }
    daialogResult();
    daialogContinue();
    daialogQuest();
    if (pauseMenu != nullptr) {
        pauseMenu->setVisible(false);
        pauseMenu->setEnabled(false);
    }
    adStart();
}

void GameScene::invisibleBalloon() {
    if (auto* balloon = getChildByTag(tags().balloon.tag)) {
        balloon->setVisible(false);
    }
    if (auto* text = getChildByTag(tags().balloonText.tag)) {
        text->setVisible(false);
    }
}

void GameScene::keyBackClicked() {
    // Back is only counted as an event here; it neither pauses nor leaves the battle.
    GoogleAnalyticsTracker::sendEvent("GameScene", "Button", "Android-BackKey", 1);
}

void GameScene::keyMenuClicked() {}

// Packs two ranges of enemy kinds into one run of slots: 1001 to 1005 become 0 to 4 and 1071 to
// 1079 become 5 to 13, so 1074 gives 1074 - 1071 + 5 = 8. Other kinds give -1, which a caller must
// rule out before using it as an index.
int GameScene::beatFlagIndex(int kind) {
    if (kind >= 1001 && kind <= 1005) {
        return kind - 1001;
    }
    if (kind >= 1071 && kind <= 1079) {
        return kind - 1071 + 5;
    }
    return -1;
}
