#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "EnemyStage.h"
#include "battle/GameScene.h"

// The battle layer with only what the spawn tick and the bosses' actions use: its enemy layer
// and the counters as a battle start leaves them. It skips the battle's own start, so nothing
// but the members under test runs.
class WaveScene : public GameScene {
public:
    void onEnter() override { engine::Layer::onEnter(); }
    void onEnterTransitionDidFinish() override { engine::Layer::onEnterTransitionDidFinish(); }
};

class WaveStage : public EnemyStage {
public:
    void SetUp() override {
        EnemyStage::SetUp();
        battle = engine::makeRef<WaveScene>();
        battle->winSize = director->winSize();
        battle->maxEnemies = 3;
        battle->spawnInterval = 0.4f;
        battle->ufoCountdown = 40;
        auto enemies = engine::Layer::create();
        battle->addChild(enemies.get(), 4);
        battle->enemyLayer = enemies.get();
        stage->addChild(battle.get());
    }

    // Enemies of the layer, in drawing order.
    std::vector<EnemySprite*> enemies() const {
        std::vector<EnemySprite*> found;
        for (engine::Node* child : battle->enemyLayer->children()) {
            if (auto* enemy = dynamic_cast<EnemySprite*>(child)) {
                found.push_back(enemy);
            }
        }
        return found;
    }

    std::vector<EnemySprite*> enemiesOfKind(int kind) const {
        std::vector<EnemySprite*> found = enemies();
        std::erase_if(found, [kind](EnemySprite* e) { return e->getType() != kind; });
        return found;
    }

    // Puts an enemy of `kind` in the layer as the tick would (z 4, tag = kind).
    EnemySprite* place(kEnemy kind, int tag) {
        auto enemy = EnemySprite::create(kind, 0);
        EXPECT_TRUE(enemy);
        battle->enemyLayer->addChild(enemy.get(), 4, tag);
        return enemy.get();
    }
    EnemySprite* place(kEnemy kind) { return place(kind, kind); }

    // What the sound engine was asked since the start, as "op file" lines.
    std::vector<std::string> audioCalls() {
        std::vector<std::string> calls;
        for (const auto& record : platform.audio().records()) {
            calls.push_back(record.file.empty() ? record.op : record.op + " " + record.file);
        }
        return calls;
    }

    engine::RefPtr<WaveScene> battle;
};
