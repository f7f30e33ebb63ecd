// Where the tutorial's rules differ from the battle's. Each function overrides one of the
// battle's hooks or steps and is the whole of that difference; every rule not named here is the
// battle's own.
#include <algorithm>

#include "app/Animation.h"
#include "app/SavedState.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/SpriteAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "tutorial/TutorialLayer.h"

using engine::Director;

namespace {

// Tag of the fever's "連射！" blinking on the balloon.
constexpr int kTagFeverBlink = 4801;

// The battle's heroine-1 skill shows this many explosions; the tutorial's shows 121.
constexpr int kTutorialSkillExplosions = 121;

}  // namespace

float TutorialLayer::heroineY() const {
    return 0.165f * winSize.height;
}

float TutorialLayer::throwLineY() const {
    // Any release above the heroine throws: the lessons' robots stand low on the screen.
    return girl != nullptr ? girl->positionY() : heroineY();
}

bool TutorialLayer::refillsHandOnThrow() const {
    // One bomb at a time, so that each throw can be watched to its end; fever is the rapid fire.
    return fever;
}

void TutorialLayer::chargeSkillGauge(EnemySprite* enemy, engine::Sprite* hitter) {
    engine::ProgressTimer* bar = skillGauge();
    if (bar == nullptr || hitter->tag() == tags().placedBomb.tag || sweeping || skillSweeping) {
        return;
    }
    float percent = bar->percentage() + 1.5f;
    if (comboAlive) {
        percent += 1.0f;
    }
    if (chainAlive) {
        percent += 2.0f;
    }
    // The first lessons' robots charge it faster, so that it is nearly full by the skill lesson.
    const int kind = enemy->getType();
    if (kind >= kEnemy11 && kind <= kEnemy14) {
        percent += 2.2f;
    }
    // Reaching 100 shows nothing: the script shows the skill button when its lesson comes.
    bar->setPercentage(std::min(percent, 100.0f));
}

int TutorialLayer::skillBossDamage() const {
    return 15;
}

int TutorialLayer::sweepFrames() const {
    return 6;
}

bool TutorialLayer::chainGivesItem(int chainLength) const {
    return chainLength >= 5;
}

float TutorialLayer::stealLineY() const {
    return 0.3f * winSize.height;
}

engine::Vec2 TutorialLayer::escapeMove(const engine::Vec2& /*at*/) const {
    return {0, winSize.height};
}

float TutorialLayer::escapeTime() const {
    return 4.0f;
}

engine::Node* TutorialLayer::treasureParent() {
    return treasureLayer != nullptr ? treasureLayer : this;
}

void TutorialLayer::treasuresLost() {
    // Losing is a lesson, not the end: no saving, no game over, touches stay on for its tap.
    if (endingStep == 0 && drinkLessonStep >= 4) {
        unschedule(&TutorialLayer::spawnThief);
        endingStep = 1;
    } else if (endingStep == 4) {
        endingStep = 5;
    } else {
        return;
    }
    if (soundOn) {
        Director::instance()->audio().playEffect(chara == 1 ? "voice_gameover_02.mp3"
                                                            : "voice_gameover_01.mp3");
    }
    if (endingStep == 1) {
        clearScreen();
    }
    tapScreenStart();
}

const char* TutorialLayer::remoteMissText() const {
    return "敵をタッチ！";
}

bool TutorialLayer::feverEndsByItself() const {
    return false;
}

void TutorialLayer::createScoreLabel() {}

void TutorialLayer::createLife() {
    // The treasures come with the first step, into their own layer (startGame).
}

void TutorialLayer::sceneChangeEnd() {
    // No stages: the stage voice belongs to the first lesson.
    spawnPause = 0;
}

void TutorialLayer::beatEnemyControl(EnemySprite* enemyArg) {
    // No score and no stages: a defeat only moves the script on.
    engine::RefPtr<EnemySprite> enemy(enemyArg);
    const int kind = enemy->getType();
    if (enemy->parent() != nullptr) {
        enemy->removeFromParentAndCleanup(true);
    }
    countDefeat(kind);
}

void TutorialLayer::startFever() {
    GameScene::startFever();
    // Waves every 0.4 s until the script ends the fever, with the rapid fire called out.
    unschedule(&GameScene::createFever);
    schedule(&GameScene::createFever, 0.4f);
    showBalloon("連射！");
    for (int tag : {tags().balloon.tag, tags().balloonText.tag}) {
        if (engine::Node* node = getChildByTag(tag)) {
            auto blink = engine::Blink::create(30.0f, 150);
            blink->setTag(kTagFeverBlink);
            node->runAction(blink);
        }
    }
    section_04_03();
}

void TutorialLayer::endTutorialFever() {
    unschedule(&GameScene::createFever);
    endFever();
    hideBalloon();
    if (soundOn) {
        auto& audio = Director::instance()->audio();
        audio.stopAllEffects();
        audio.playBackgroundMusic("bgm_play.mp3", false);
    }
}

void TutorialLayer::hideBalloon() {
    for (int tag : {tags().balloon.tag, tags().balloonText.tag}) {
        if (engine::Node* node = getChildByTag(tag)) {
            node->stopActionByTag(kTagFeverBlink);
        }
    }
    invisibleBalloon();
}

void TutorialLayer::skillCutInSE1() {
    soundOn = SavedState::get(SavedState::soundKey);
    if (soundOn) {
        Director::instance()->audio().playEffect("voice_skill_01_01.mp3");
    }
}

int TutorialLayer::skillExplosions() const {
    // A denser screen-wide blast than the battle's.
    return kTutorialSkillExplosions;
}

void TutorialLayer::skillStart2() {
    GameScene::skillStart2();
    if (drinkLessonStep < 4) {
        skillLessonStep = 3;
    }
    tapEnabled = true;
    showWindow("フィールド内をタップして\n爆弾を配置！");
    // The battle layer stays frozen while bombs are placed; the script's clock runs on.
    after(2.0f, &TutorialLayer::skillMid);
}

void TutorialLayer::skillMid() {
    showWindow("とにかく何回も\n画面をタップしてみて！");
}

void TutorialLayer::skillEnd1() {
    // The countdown is over: the lesson decides whether the detonation comes now.
    skillEnd0();
}

void TutorialLayer::skillEnd0() {
    if (placedBombCount > 4) {
        GameScene::skillEnd1();
        return;
    }
    // Too few bombs to see anything: the next one placed sets them off.
    if (drinkLessonStep < 4) {
        skillLessonStep = 5;
    }
    placingWaitsForBomb = true;
}

void TutorialLayer::skillEnd2() {
    GameScene::skillEnd2();
    tapEnabled = false;
    // The battle's mines last 10 s; the tutorial's are gone sooner.
    unschedule(&GameScene::skill2BombRemove);
    if (drinkLessonStep >= 4) {
        // The last lesson: a rush of thieves against the bare field.
        schedule(&TutorialLayer::spawnThief, 0.3f);
        after(0.5f, &TutorialLayer::removePlacedBombs);
        showWindow("敵に「豚足」と「たいやき」を\n全部とられると\nゲームオーバーだよ。");
        return;
    }
    scheduleOnce(&GameScene::skill2BombRemove, 3.0f);
    after(4.5f, &TutorialLayer::section_06_03);
}

void TutorialLayer::removePlacedBombs() {
    if (bombLayer == nullptr) {
        return;
    }
    for (const auto& node : bombLayer->childrenSnapshot()) {
        if (node->tag() == tags().placedBomb.tag) {
            node->removeFromParentAndCleanup(true);
        }
    }
}

void TutorialLayer::spawnThief(float /*dt*/) {
    const bool even = Director::instance()->random().next() % 2 == 0;
    const kEnemy kind = even ? kEnemy03 : kEnemy05;
    auto enemy = EnemySprite::create(kind, 1);
    if (enemy && enemyLayer != nullptr) {
        enemyLayer->addChild(enemy.get(), 4, kind);
    }
}

void TutorialLayer::clearScreen() {
    sweeping = true;
    sweepFrameCount = 0;
}
