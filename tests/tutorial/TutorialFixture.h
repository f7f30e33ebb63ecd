#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BombSprite.h"
#include "enemies/EnemySprite.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"
#include "tutorial/TutorialLayer.h"

// The tutorial on a 640 × 1280 device (one point per art pixel) in the headless engine with the
// real asset pack, stepped in frames of 1/60 s.
class TutorialTest : public ::testing::Test {
protected:
    static constexpr float kW = 640;
    static constexpr float kH = 1280;

    void SetUp() override {
        platform = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
        engine::View::shared()->setFrameSize(kW, kH);
        engine::View::shared()->setDesignResolutionSize(kW, kH, engine::ResolutionPolicy::NoBorder);
        director()->setContentScaleFactor(1);
        // The picture decoders (the backgrounds are JPEG files).
        sdl = engine::installSdlServices();
    }

    void TearDown() override {
        // Every picture, atlas and font the tutorial asks for is in the pack under that name.
        EXPECT_EQ(platform->missing(), std::vector<std::string>{});
        platform.reset();
        sdl.reset();
    }

    static engine::Director* director() { return engine::Director::instance(); }
    void frames(int n) { platform->loop().advanceFrames(n); }

    // The tutorial as the title opens it, run until its first window (2.0 s after it is built).
    TutorialLayer* start() {
        auto scene = TutorialLayer::sceneWithParam(0, 0);
        director()->runWithScene(scene);
        frames(1);
        auto* layer =
            dynamic_cast<TutorialLayer*>(scene->children().empty() ? nullptr : scene->children()[0]);
        EXPECT_NE(layer, nullptr);
        frames(120);
        EXPECT_TRUE(layer->playing);
        EXPECT_EQ(layer->introStep, 1);
        return layer;
    }

    // A robot of `kind` standing still at (x, y) points.
    EnemySprite* place(TutorialLayer* layer, kEnemy kind, float x, float y) {
        auto enemy = EnemySprite::create(kind, 0);
        EXPECT_TRUE(enemy);
        enemy->stopAllActions();
        enemy->setPosition(x, y);
        layer->enemyLayer->addChild(enemy.get(), 4, kind);
        return enemy.get();
    }

    void down(float x, float y) { director()->touchDispatcher().touchesBegan(x, y); }
    void up(float x, float y) { director()->touchDispatcher().touchesEnded(x, y); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    void throwTo(TutorialLayer* layer, float x, float y) {
        down(layer->girl->positionX(), layer->girl->positionY());
        up(x, y);
    }

    static int movingBombs(TutorialLayer* layer) {
        int n = 0;
        for (engine::Node* node : layer->bombLayer->children()) {
            auto* bomb = dynamic_cast<BombSprite*>(node);
            n += bomb != nullptr && bomb->getIsMoving() ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::SdlServices> sdl;
};
