#include "app/Animation.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"

namespace {

constexpr int kEnemyZ = 4;

// Once the nine bosses have come, the spawns mix bosses in by chance (enemyRandom2).
constexpr int kLastTableSpawn = 899;

// Each boss comes exactly once, at the spawn count written beside it.
struct BossSlot {
    int spawnCount;
    kEnemy kind;
};
constexpr BossSlot kBossSchedule[] = {
    {25, kEnemy71},  {90, kEnemy72},  {180, kEnemy73}, {250, kEnemy74}, {390, kEnemy75},
    {490, kEnemy76}, {590, kEnemy77}, {710, kEnemy78}, {800, kEnemy79},
};

// The mix of ordinary kinds up to spawn count `last`, weights of 1001..1005 in percent.
struct WaveMix {
    int last;
    int weights[5];
};
constexpr WaveMix kWaveMixes[] = {
    {59, {95, 5, 0, 0, 0}},   {149, {50, 50, 0, 0, 0}},    {219, {70, 25, 5, 0, 0}},
    {359, {70, 25, 0, 5, 0}}, {469, {20, 5, 5, 70, 0}},    {559, {30, 30, 5, 30, 5}},
    {679, {15, 5, 5, 5, 70}}, {899, {25, 20, 10, 20, 25}},
};

// What the spawn tick counts on screen.
struct EnemyCensus {
    int bosses = 0;
    int ordinary = 0;
    bool ufo = false;
};

bool isBoss(int kind) {
    return kind >= kEnemy71 && kind <= kEnemy79;
}
bool isMinion(int kind) {
    return kind >= kEnemy31 && kind <= kEnemy37;
}

EnemyCensus countEnemies(engine::Layer* layer) {
    EnemyCensus census;
    for (engine::Node* child : layer->children()) {
        auto* enemy = dynamic_cast<EnemySprite*>(child);
        if (enemy == nullptr) {
            continue;
        }
        // By kind, not by tag: the bosses' minions and decoys join the layer without a tag.
        const int kind = enemy->getType();
        if (isBoss(kind)) {
            ++census.bosses;
        } else if (kind == kEnemy99) {
            census.ufo = true;
        } else if (!isMinion(kind)) {
            ++census.ordinary;
        }
    }
    return census;
}

int nextRandom() {
    return engine::Director::instance()->random().next();
}

}  // namespace

void GameScene::showEnemyControl(float) {
    if (spawnPause > 0) {
        --spawnPause;
        return;
    }
    if (enemyLayer == nullptr) {
        return;
    }
    const EnemyCensus census = countEnemies(enemyLayer);
    // A full screen holds everything back, the counters too, so a boss due now comes on the
    // next tick with room.
    if (census.ordinary >= maxEnemies) {
        return;
    }

    auto& audio = engine::Director::instance()->audio();
    const BossSlot* slot = nullptr;
    for (const BossSlot& candidate : kBossSchedule) {
        if (candidate.spawnCount == spawnCount) {
            slot = &candidate;
        }
    }
    if (slot != nullptr) {
        if (auto boss = EnemySprite::create(slot->kind, 0)) {
            enemySkillAction(boss.get());
            enemyLayer->addChild(boss.get(), kEnemyZ, slot->kind);
        }
        if (soundOn) {
            audio.stopBackgroundMusic();
            audio.playBackgroundMusic("bgm_boss.mp3", false);
        }
    } else {
        kEnemy kind = kEnemy01;
        if (spawnCount > kLastTableSpawn) {
            kind = enemyRandom2(census.bosses);
        } else {
            for (const WaveMix& mix : kWaveMixes) {
                if (spawnCount <= mix.last) {
                    const int* p = mix.weights;
                    kind = enemyRandom1(p[0], p[1], p[2], p[3], p[4]);
                    break;
                }
            }
        }
        if (auto enemy = EnemySprite::create(kind, speedLevel)) {
            enemySkillAction(enemy.get());
            enemyLayer->addChild(enemy.get(), kEnemyZ, kind);
        }
    }

    // Drawn in every tick that gets this far, whether or not a UFO may come.
    const int u = nextRandom();
    if (!fever && !census.ufo) {
        // The countdown only ever runs from 40 to 1; a lower value would leave the odds undefined.
        if (ufoCountdown < 1) {
            ufoCountdown = 1;
        }
        if (u % ufoCountdown == 0) {
            ufoCountdown = 40;
            if (auto ufo = EnemySprite::create(kEnemy99, 0)) {
                ufo->runAction(Animation::robot99Animation(ufo.get(), ufo->position()));
                enemyLayer->addChild(ufo.get(), kEnemyZ, kEnemy99);
            }
            if (soundOn) {
                audio.playEffect("se_ufo.mp3");
            }
        } else {
            --ufoCountdown;
        }
    }

    ++spawnCount;
    ++speedLevel;
}

kEnemy GameScene::enemyRandom1(int a, int b, int c, int d, int e) {
    const int q = nextRandom() % 100;
    const int weights[] = {a, b, c, d, e};
    int upper = 0;
    for (int i = 0; i < 5; ++i) {
        upper += weights[i];
        if (q < upper) {
            return static_cast<kEnemy>(kEnemy01 + i);
        }
    }
    return kEnemy01;
}

kEnemy GameScene::enemyRandom2(int bossCount) {
    const int q = nextRandom() % 100;
    if (q < 10) {
        // 0-1 boss 1071, then one value each for 1072..1079.
        const auto boss = static_cast<kEnemy>(q < 2 ? kEnemy71 : kEnemy71 + (q - 1));
        return bossCount >= 2 ? kEnemy01 : boss;
    }
    if (q < 25) {
        return kEnemy01;
    }
    if (q < 40) {
        return kEnemy02;
    }
    if (q < 60) {
        return kEnemy03;
    }
    if (q < 80) {
        return kEnemy04;
    }
    return kEnemy05;
}
