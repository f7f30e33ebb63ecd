/*
 * Turns an enemy that has sunk to the steal line into lost treasures. testStealLine first calls
 * lifeStolen, which swaps the enemy for a thief and a treasure that slide off sideways, then
 * damageGirl, which hides icons of the row built by createLife and lowers treasureCount. Once that
 * count is 0 or less, treasuresLost ends play and schedules gameOver.
 */
#include <cstdio>

#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"

using engine::Director;

namespace {

// Treasure icons carry tags 100..104 from the left; the one with tag 105 - treasureCount goes next.
constexpr int kTagFirstTreasure = 100;
constexpr int kTreasures = 5;

// Seconds a thief and its treasure take to leave the screen.
constexpr float kEscapeTime = 2.0f;

}  // namespace

void GameScene::createLife() {
    const char* frame = chara == 1 ? "life_taiyaki.png" : "life_tonsoku.png";
    // Taiyaki are wider pictures, so they stand closer together.
    const float spacing = chara == 1 ? 0.9f : 1.25f;
    for (int i = 0; i < kTreasures; ++i) {
        auto icon = engine::Sprite::createWithSpriteFrameName(frame);
        // A missing picture leaves a gap, but the other icons keep their place and tag, because
        // both come from i.
        if (!icon) {
            continue;
        }
        icon->setPosition(0.05f * winSize.width + i * icon->contentSize().width * spacing,
                          0.18f * winSize.height);
        treasureParent()->addChild(icon.get(), 9, kTagFirstTreasure + i);
    }
}

void GameScene::testStealLine(EnemySprite* enemyArg) {
    if (enemyArg->positionY() > stealLineY()) {
        return;
    }
    // lifeStolen takes the enemy out of its layer; damageGirl still reads it.
    engine::RefPtr<EnemySprite> enemy(enemyArg);
    lifeStolen(enemy.get());
    // Once play has ended, an enemy crossing the line still flees with its treasure but costs
    // nothing and cannot schedule gameOver again.
    if (playing) {
        damageGirl(enemy.get());
    }
}

void GameScene::lifeStolen(EnemySprite* enemyArg) {
    engine::RefPtr<EnemySprite> enemy(enemyArg);
    const engine::Vec2 at = enemy->position();
    const engine::Vec2 away = escapeMove(at);
    const float seconds = escapeTime();
    const auto flee = [&away, seconds](engine::Node* node) {
        node->runAction(
            engine::Sequence::create({engine::MoveBy::create(seconds, away), engine::RemoveSelf::create()}));
    };

    if (auto treasure = engine::Sprite::create(chara == 1 ? "life_taiyaki.png" : "life_tonsoku.png")) {
        treasure->setPosition(at.x, at.y - 0.3f * enemy->contentSize().height);
        flee(treasure.get());
        // Added after the row, so lookups of tag 100 still find the row's first icon.
        addChild(treasure.get(), 9, kTagFirstTreasure);
    }
    // The name is the catalogue picture, so a boss that turned angry flees with its calm look.
    if (auto thief = engine::Sprite::createWithSpriteFrameName(enemy->getName())) {
        thief->setPosition(at);
        flee(thief.get());
        // The copy carries the boss's tag but hangs on the scene, so findBoss, which searches
        // enemyLayer, does not take it for the boss.
        addChild(thief.get(), 4, enemy->getType());
    }
    if (enemy->parent() != nullptr) {
        enemy->removeFromParentAndCleanup(true);
    }
}

void GameScene::damageGirl(EnemySprite* enemy) {
    auto* director = Director::instance();
    if (soundOn) {
        const int pick = director->random().next() % 3;
        char voice[32];
        std::snprintf(voice, sizeof voice, "voice_stolen_%02d_%02d.mp3", chara == 1 ? 2 : 1, pick + 1);
        director->audio().playEffect(voice);
    }
    const auto loseOne = [this] {
        // Hides from the left: a count of 5 gives tag 100, a count of 1 gives tag 104. At 0 it
        // asks for 105, a tag createLife never gives, hence the null check.
        if (engine::Node* icon =
                treasureParent()->getChildByTag(kTagFirstTreasure + kTreasures - treasureCount)) {
            icon->setVisible(false);
        }
        --treasureCount;
    };
    if (enemy->getBossFlag()) {
        // A boss carries everything off; the count ends at -1.
        while (treasureCount >= 0) {
            loseOne();
        }
    } else {
        loseOne();
    }

    // Not a test for exactly 0, because a boss leaves -1.
    if (treasureCount <= 0) {
        treasuresLost();
    }
}

float GameScene::stealLineY() const {
    return 0.27f * winSize.height;
}

engine::Vec2 GameScene::escapeMove(const engine::Vec2& at) const {
    // A full window width clears the screen from either half: 320 wide, x = 100 ends at -220 and x
    // = 160 at 480.
    return {at.x < 0.5f * winSize.width ? -winSize.width : winSize.width, 0};
}

float GameScene::escapeTime() const {
    return kEscapeTime;
}

engine::Node* GameScene::treasureParent() {
    return this;
}

void GameScene::treasuresLost() {
    playing = false;
    savingData();
    setTouchEnabled(false);
    preloadEndOfBattle();
    scheduleOnce(&GameScene::gameOver, 1.0f);
}
