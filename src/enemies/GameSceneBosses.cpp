#include "app/Animation.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"

using engine::Vec2;

namespace {

// Each boss action runs 65 times (64 repeats) and then stops by itself.
constexpr unsigned kBossActionRepeats = 64;

// Boss 1077 turns angry once a hit leaves it with this many hit points or fewer.
constexpr int kAngryHp = 10;

int nextRandom() {
    return engine::Director::instance()->random().next();
}

float percent(int n, float length) {
    return length * static_cast<float>(n) / 100.0f;
}

}  // namespace

void GameScene::enemySkillAction(EnemySprite* enemy) {
    if (enemy == nullptr) {
        return;
    }
    // Scheduling a running action again only changes its interval: one timer per boss kind.
    switch (enemy->getType()) {
        case kEnemy71:
            schedule(&GameScene::kEnemy71Action, 2.7f, kBossActionRepeats, 0.0f);
            break;
        case kEnemy72:
            schedule(&GameScene::kEnemy72Action, 2.7f, kBossActionRepeats, 0.0f);
            break;
        case kEnemy74:
            schedule(&GameScene::kEnemy74Action, 1.4f, kBossActionRepeats, 0.0f);
            break;
        case kEnemy77:
            schedule(&GameScene::kEnemy77Action, 4.1f, kBossActionRepeats, 0.0f);
            break;
        case kEnemy79:
            schedule(&GameScene::kEnemy79Action, 2.9f, kBossActionRepeats, 0.0f);
            break;
        default:
            break;
    }
}

namespace {

// The first enemy of that kind in the layer; with two of a kind only that one is served.
EnemySprite* findBoss(engine::Layer* layer, kEnemy kind) {
    if (layer == nullptr) {
        return nullptr;
    }
    return dynamic_cast<EnemySprite*>(layer->getChildByTag(kind));
}

}  // namespace

void GameScene::kEnemy71Action(float) {
    if (EnemySprite* boss = findBoss(enemyLayer, kEnemy71)) {
        boss->runAction(Animation::robot71Animation());
    }
}

void GameScene::kEnemy72Action(float) {
    EnemySprite* boss = findBoss(enemyLayer, kEnemy72);
    if (boss == nullptr) {
        unschedule(&GameScene::kEnemy72Action);
        return;
    }
    auto minion = EnemySprite::create(kEnemy31, 0);
    const int r = nextRandom();
    if (!minion) {
        return;
    }
    const Vec2 b = boss->position();
    const engine::Size size = boss->contentSize();
    minion->setPosition((r & 1) == 0 ? Vec2{b.x - 0.5f * size.width, b.y + 0.5f * size.height} : b);
    enemyLayer->addChild(minion.get());
    minion->runAction(Animation::robot31Animation(boss));
}

void GameScene::kEnemy74Action(float) {
    EnemySprite* boss = findBoss(enemyLayer, kEnemy74);
    if (boss == nullptr) {
        unschedule(&GameScene::kEnemy74Action);
        return;
    }
    const int r1 = nextRandom();
    const int r2 = nextRandom();
    const int r3 = nextRandom();
    const int r4 = nextRandom();
    const engine::Size win = engine::Director::instance()->winSize();
    const float w = win.width;
    const float h = win.height;
    // The decoy shows where the boss is not; old decoys stay parked off screen.
    if (auto decoy = EnemySprite::create(kEnemy32, 0)) {
        decoy->setPosition(percent(r1 % 80 + 10, w), percent(r2 % 57 + 33, h));
        enemyLayer->addChild(decoy.get());
        decoy->runAction(Animation::robot74Animation());
    }
    boss->setPosition(percent(r3 % 80 + 10, w), percent(r4 % 57 + 33, h));
    boss->runAction(Animation::robot74Animation());
}

namespace {

// Two minions at the boss's left and right edges; their own pattern makes them fall.
void dropMinions(engine::Layer* layer, EnemySprite* boss, kEnemy left, kEnemy right) {
    const Vec2 b = boss->position();
    const float half = 0.5f * boss->contentSize().width;
    auto first = EnemySprite::create(left, 0);
    if (first) {
        first->setPosition(b.x - half, b.y);
    }
    auto second = EnemySprite::create(right, 0);
    if (second) {
        second->setPosition(b.x + half, b.y);
    }
    if (first) {
        layer->addChild(first.get());
    }
    if (second) {
        layer->addChild(second.get());
    }
}

}  // namespace

void GameScene::kEnemy77Action(float) {
    EnemySprite* boss = findBoss(enemyLayer, kEnemy77);
    if (boss == nullptr) {
        unschedule(&GameScene::kEnemy77Action);
        return;
    }
    dropMinions(enemyLayer, boss, kEnemy34, kEnemy35);
}

void GameScene::kEnemy79Action(float) {
    EnemySprite* boss = findBoss(enemyLayer, kEnemy79);
    if (boss == nullptr) {
        unschedule(&GameScene::kEnemy79Action);
        return;
    }
    dropMinions(enemyLayer, boss, kEnemy36, kEnemy37);
}

void GameScene::angryBoss(EnemySprite* enemy) {
    if (enemy == nullptr || enemy->getType() != kEnemy77 || enemy->getHP() > kAngryHp) {
        return;
    }
    enemy->stopActionByTag(Animation::kRobot77Tag);
    // The angry picture; its `name` stays that of the calm boss.
    if (engine::SpriteFrame* angry =
            engine::Director::instance()->spriteFrameCache().spriteFrameByName("robot_33.png")) {
        enemy->setDisplayFrame(angry);
    } else if (enemy->getTextureType2() != nullptr) {
        enemy->setTexture(enemy->getTextureType2());
    }
    enemy->stopActionByTag(Animation::kRobot33Tag);
    enemy->runAction(Animation::robot33Animation(enemy));
}
