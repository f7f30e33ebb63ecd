#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/HostServices.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Menu.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"

// Remembers every call the game makes across the platform bridge.
class RecordingHost : public HostServices {
public:
    struct Call {
        std::string method;
        std::vector<Arg> args;
    };
    void call(const std::string& method, const std::vector<Arg>& args) override {
        calls.push_back({method, args});
    }
    std::vector<Call> calls;
};

// A battle on a 640 × 1280 device (one point per art pixel) in the headless engine with the real
// asset pack, stepped in frames of 1/60 s.
class BattleTest : public ::testing::Test {
protected:
    static constexpr float kW = 640;
    static constexpr float kH = 1280;

    void SetUp() override {
        platform = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
        engine::View::shared()->setFrameSize(kW, kH);
        engine::View::shared()->setDesignResolutionSize(kW, kH, engine::ResolutionPolicy::NoBorder);
        director()->setContentScaleFactor(1);
        sdl = engine::installSdlServices();
        setHostServices(&host);
    }

    void TearDown() override {
        // Every picture, atlas and font the battle asks for is in the pack under that name.
        EXPECT_EQ(platform->missing(), std::vector<std::string>{});
        setHostServices(nullptr);
        platform.reset();
        sdl.reset();
    }

    static engine::Director* director() { return engine::Director::instance(); }
    void frames(int n) { platform->loop().advanceFrames(n); }

    // Runs a battle scene; the layer is built but play has not started.
    GameScene* open(int chara = 0) {
        auto scene = GameScene::sceneWithParam(chara, 9);
        director()->runWithScene(scene);
        frames(1);
        auto* layer = dynamic_cast<GameScene*>(scene->children().empty() ? nullptr : scene->children()[0]);
        EXPECT_NE(layer, nullptr);
        return layer;
    }

    // A battle in play, with the spawn tick stopped so that a test places its own enemies.
    GameScene* start(int chara = 0) {
        GameScene* layer = open(chara);
        frames(61);
        EXPECT_TRUE(layer->playing);
        layer->unschedule(&GameScene::showEnemyControl);
        return layer;
    }

    // An enemy of `kind` standing still at (x, y) in the battle's enemy layer.
    EnemySprite* place(GameScene* layer, kEnemy kind, float x, float y) {
        auto enemy = EnemySprite::create(kind, 0);
        EXPECT_TRUE(enemy);
        enemy->stopAllActions();
        enemy->setPosition(x, y);
        layer->enemyLayer->addChild(enemy.get(), 4, kind);
        return enemy.get();
    }

    void down(float x, float y) { director()->touchDispatcher().touchesBegan(x, y); }
    void up(float x, float y) { director()->touchDispatcher().touchesEnded(x, y); }
    // A touch from the heroine released at (x, y).
    void throwTo(GameScene* layer, float x, float y) {
        down(layer->girl->positionX(), layer->girl->positionY());
        up(x, y);
    }

    static std::vector<BombSprite*> bombs(GameScene* layer) {
        std::vector<BombSprite*> out;
        for (engine::Node* node : layer->bombLayer->children()) {
            if (auto* bomb = dynamic_cast<BombSprite*>(node)) {
                out.push_back(bomb);
            }
        }
        return out;
    }
    static int movingBombs(GameScene* layer) {
        int n = 0;
        for (BombSprite* bomb : bombs(layer)) {
            n += bomb->getIsMoving() ? 1 : 0;
        }
        return n;
    }

    // The effects played since the last clearRecords(), in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& record : platform->audio().records()) {
            if (record.op == "playEffect") {
                out.push_back(record.file);
            }
        }
        return out;
    }
    int effectsStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const std::string& file : effects()) {
            n += file.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::SdlServices> sdl;
    RecordingHost host;
};
