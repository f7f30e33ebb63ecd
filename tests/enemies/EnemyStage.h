#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemies/EnemySprite.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

// A running 640 x 1280 scene with the enemy atlas loaded and one layer for the enemies under
// test; time moves in frames of 1/60 s, counted from the start of the test.
class EnemyStage : public testing::Test {
public:
    static constexpr float W = 640;
    static constexpr float H = 1280;

    void SetUp() override {
        engine::View::shared()->setFrameSize(W, H);
        engine::View::shared()->setDesignResolutionSize(W, H, engine::ResolutionPolicy::NoBorder);
        director->setContentScaleFactor(1);
        ASSERT_TRUE(director->spriteFrameCache().addSpriteFramesWithFile("enemy.plist"));
        director->random().seed(7);
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        scene->addChild(layer.get());
        stage = layer.get();
        director->runWithScene(scene);
        platform.loop().advanceFrames(1);
        startFrame = platform.loop().framesRun();
    }

    // The next draws of the game's random generator.
    void queueDraws(const std::vector<int>& draws) { director->random().queue(draws); }

    // An enemy of `kind` made from these draws and put on the stage.
    engine::RefPtr<EnemySprite> spawn(kEnemy kind, const std::vector<int>& draws, int speedLevel = 0) {
        queueDraws(draws);
        auto enemy = EnemySprite::create(kind, speedLevel);
        EXPECT_TRUE(enemy) << "kind " << kind;
        if (enemy) {
            stage->addChild(enemy.get());
        }
        return enemy;
    }

    // Runs frames until `seconds` have passed since the test's start.
    void advanceTo(double seconds) {
        const auto target = startFrame + static_cast<std::int64_t>(std::llround(seconds * 60));
        platform.loop().advanceFrames(target - platform.loop().framesRun());
    }

    static engine::Vec2 at(float fx, float fy) { return {fx * W, fy * H}; }

    engine::HeadlessPlatform platform{ZELVORIA_ASSET_DIR};
    std::unique_ptr<engine::SdlServices> sdl = engine::installSdlServices();
    engine::Director* director = engine::Director::instance();
    engine::Layer* stage = nullptr;  // owned by the running scene
    std::int64_t startFrame = 0;
};
