#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HostServices.h"
#include "app/InAppBillingManager.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"

// Remembers every product id the game asks the store for.
class StoreHost : public HostServices {
public:
    void call(const std::string& method, const std::vector<Arg>& args) override {
        if (method == "purchaseForItemId" && !args.empty()) {
            requests.push_back(std::get<std::string>(args[0]));
        }
    }
    std::vector<std::string> requests;
};

// A screen on a 640 x 1280 device (one point per art pixel) in the headless engine with the real
// asset pack, onto which a test opens a shop as the title or the battle would.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
        engine::View::shared()->setFrameSize(640, 1280);
        engine::View::shared()->setDesignResolutionSize(640, 1280, engine::ResolutionPolicy::NoBorder);
        director()->setContentScaleFactor(1);
        sdl = engine::installSdlServices();
        setHostServices(&host);
        auto scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen.get());
        director()->runWithScene(scene);
        frames(1);
    }

    void TearDown() override {
        EXPECT_EQ(platform->missing(), std::vector<std::string>{});
        InAppBillingManager::setDelegate(nullptr);
        setHostServices(nullptr);
        screen = nullptr;
        platform.reset();
        sdl.reset();
    }

    static engine::Director* director() { return engine::Director::instance(); }
    void frames(int n) { platform->loop().advanceFrames(n); }
    // A finger down and up at (x, y) points, then the frames a player waits before the next tap
    // (dialogs pop up over 0.4 s).
    void tap(float x, float y) {
        director()->touchDispatcher().touchesBegan(x, y);
        director()->touchDispatcher().touchesEnded(x, y);
        frames(30);
    }
    int effectsPlayed() const {
        int count = 0;
        for (const auto& record : platform->audio().records()) {
            count += record.op == "playEffect" ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::SdlServices> sdl;
    StoreHost host;
    engine::RefPtr<engine::Layer> screen;  // the screen the shop opens over
};
