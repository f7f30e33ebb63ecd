#pragma once

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

// Each test gets a clean director with a running scene to hang nodes on.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        director()->purgeForTests();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->stepFrame(kFrame);
    }
    void TearDown() override { director()->purgeForTests(); }

    static engine::Director* director() { return engine::Director::instance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director()->stepFrame(kFrame);
        }
    }

    engine::RefPtr<engine::Scene> scene;
};
