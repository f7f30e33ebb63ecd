/*
 * Checks how the director changes scenes and how pixels, points and the visible area relate. Scene
 * changes are requests: runWithScene, replaceScene and end take effect when the next stepFrame
 * begins, and a transition stretches the change over many frames. Scenes built by sceneWith carry
 * a layer that writes its stage hooks to the fixture's log, so tests can compare the entries after
 * a known number of 1/60 s frames. The director is one shared object, which is why the fixture
 * purges it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/TransitionCrossFade.h"
#include "engine/core/TransitionFlipX.h"
#include "engine/core/TransitionShrinkGrow.h"
#include "engine/core/View.h"

using namespace engine;

namespace {

// A layer that logs its stage hooks and, once on the stage, a per-frame timer's calls.
class StageLayer : public Layer {
public:
    // The log is not owned and must outlive the layer. init() runs here because sceneWith makes
    // the layer with plain new.
    StageLayer(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
        init();
    }
    // The base hook runs before the entry is written, as in the other three hooks. The timer fires
    // once per onEnter: the transition test sees a single b.tick and then 29 frames that add
    // nothing to the log.
    void onEnter() override {
        Layer::onEnter();
        log_->push_back(name_ + ".enter");
        schedule(
            "tick", [this](float) { log_->push_back(name_ + ".tick"); }, 0, 0, 0);
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        log_->push_back(name_ + ".finish");
    }
    void onExitTransitionDidStart() override {
        Layer::onExitTransitionDidStart();
        log_->push_back(name_ + ".exitStart");
    }
    void onExit() override {
        Layer::onExit();
        log_->push_back(name_ + ".exit");
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class SceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override { director()->purgeForTests(); }
    // Runs before the fixture's members are destroyed, so a layer dropped by the purge still has a
    // live log to write to.
    void TearDown() override { director()->purgeForTests(); }
    static Director* director() { return Director::instance(); }
    // Thirty of these steps make 0.5 s, which is how the transition tests turn durations into
    // frame counts.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director()->stepFrame(1.0f / 60);
        }
    }
    RefPtr<Scene> sceneWith(const std::string& name) {
        auto scene = Scene::create();
        // adopt takes over the reference that new created. Once this statement ends, the scene's
        // hold on its child is what keeps the layer alive.
        scene->addChild(RefPtr<StageLayer>::adopt(new StageLayer(name, &log)).get());
        return scene;
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(SceneChangeTest, RunAndReplaceSwapAtTheStartOfTheNextFrameBeforeTimers) {
    auto first = sceneWith("a");
    director()->runWithScene(first);
    EXPECT_EQ(director()->runningScene(), nullptr);
    frames(1);
    // The swap comes first in the frame, so the new layer's timer already fires in the frame in
    // which it enters.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.finish", "a.tick"}));
    log.clear();
    auto second = sceneWith("b");
    director()->replaceScene(second);
    EXPECT_EQ(director()->runningScene(), first.get()) << "still the old one until the next frame";
    frames(1);
    // The old scene gets both exit hooks before the new one enters, so without a transition the
    // two never share the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "a.exit", "b.enter", "b.finish", "b.tick"}));
    EXPECT_EQ(director()->runningScene(), second.get());
}

TEST_F(SceneChangeTest, TransitionDelaysTheOldExitAndTheNewFinishToItsEnd) {
    auto first = sceneWith("a");
    director()->runWithScene(first);
    frames(1);
    log.clear();
    auto second = sceneWith("b");
    director()->replaceScene(TransitionCrossFade::create(0.5f, second));
    frames(1);
    // During a transition both scenes are on stage: a knows that its exit has begun but has not
    // left, while b has entered and runs its timers but has not been told that it arrived.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter", "b.tick"}));
    log.clear();
    // 0.5 s: the transition's own time runs out in its 30th frame, the swap comes in the next.
    frames(29);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.finish"}));
    EXPECT_EQ(director()->runningScene(), second.get());
    EXPECT_EQ(second->opacity(), 255) << "the fade leaves no trace";
}

TEST_F(SceneChangeTest, TransitionHoldsTouchesUntilItEnds) {
    director()->runWithScene(sceneWith("a"));
    frames(1);
    director()->replaceScene(TransitionShrinkGrow::create(0.2f, sceneWith("b")));
    frames(1);
    EXPECT_FALSE(director()->touchDispatcher().isDispatchEvents());
    // 0.2 s is 12 frames, so with the one already stepped the swap falls in the 13th, and touches
    // flow again from there.
    frames(12);
    EXPECT_TRUE(director()->touchDispatcher().isDispatchEvents());
    EXPECT_FLOAT_EQ(director()->runningScene()->scale(), 1);
}

TEST_F(SceneChangeTest, ReplacingDuringATransitionStillEntersTheNewScene) {
    director()->runWithScene(sceneWith("a"));
    frames(1);
    director()->replaceScene(TransitionFlipX::create(1.0f, sceneWith("b")));
    frames(5);
    // b entered within these 5 of the transition's 60 frames. Clearing the log leaves just what
    // the takeover causes: b must exit without ever hearing finish.
    log.clear();
    director()->replaceScene(sceneWith("c"));
    frames(1);
    EXPECT_NE(std::find(log.begin(), log.end(), "c.enter"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "a.exit"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "b.exit"), log.end())
        << "the scene that never arrived leaves";
    EXPECT_EQ(std::find(log.begin(), log.end(), "b.finish"), log.end());
}

TEST_F(SceneChangeTest, WhatTakesOverATransitionArrivesAndItsOwnSceneNever) {
    // Each case starts the 0.5 s transition to b and, one way or another, asks for c later.
    struct Case {
        const char* what;
        // Takes both scenes by value, so a case can move them on to the director or keep c alive
        // inside a timer.
        std::function<void(RefPtr<Scene> b, RefPtr<Scene> c)> play;
    };
    const Case cases[] = {
        {"another transition half way",
         [](RefPtr<Scene> b, RefPtr<Scene> c) {
             director()->replaceScene(TransitionCrossFade::create(0.5f, std::move(b)));
             // 15 frames are 0.25 s, half of the first transition.
             frames(15);
             director()->replaceScene(TransitionCrossFade::create(0.5f, std::move(c)));
         }},
        // Timers go before actions, so this asks in the very frame the transition's time runs out.
        {"a change asked by a timer in the transition's last frame",
         [](RefPtr<Scene> b, RefPtr<Scene> c) {
             // Has to be scheduled before b is moved away in the next statement. The delay equals
             // the transition's length, so both run out together.
             b->schedule(
                 "go", [c](float) { director()->replaceScene(c); }, 0, 0, 0.5f);
             director()->replaceScene(TransitionCrossFade::create(0.5f, std::move(b)));
         }},
    };
    for (const Case& k : cases) {
        // Purge first, clear after: whatever the previous case's scenes log while being dropped
        // must not count for this one.
        director()->purgeForTests();
        log.clear();
        director()->runWithScene(sceneWith("a"));
        frames(1);
        auto c = sceneWith("c");
        k.play(sceneWith("b"), c);
        // 120 frames are 2 s, ample for 15 frames plus another 0.5 s transition.
        frames(120);
        EXPECT_EQ(director()->runningScene(), c.get()) << k.what;
        EXPECT_EQ(std::count(log.begin(), log.end(), "c.enter"), 1) << k.what;
        EXPECT_EQ(std::count(log.begin(), log.end(), "c.finish"), 1) << k.what;
        EXPECT_EQ(std::count(log.begin(), log.end(), "b.exit"), 1) << k.what;
        EXPECT_EQ(std::count(log.begin(), log.end(), "b.finish"), 0) << k.what;
    }
}

TEST_F(SceneChangeTest, AChangeAskedWhileTheOldSceneLeavesComesNextFrame) {
    // Asks for another scene from inside onExit, that is, while the director is in the middle of
    // swapping a for b.
    struct Redirect : Layer {
        RefPtr<Scene> to;
        void onExit() override {
            Layer::onExit();
            if (to) {
                director()->replaceScene(std::move(to));
            }
        }
    };
    auto a = Scene::create();
    auto redirect = RefPtr<Redirect>::adopt(new Redirect());
    redirect->init();
    auto c = sceneWith("c");
    redirect->to = c;
    a->addChild(redirect.get());
    director()->runWithScene(a);
    frames(1);
    auto b = sceneWith("b");
    director()->replaceScene(b);
    frames(1);
    // b still gets its frame: the request made during the swap neither displaces b at once nor
    // gets lost.
    EXPECT_EQ(director()->runningScene(), b.get());
    frames(1);
    EXPECT_EQ(director()->runningScene(), c.get());
}

TEST_F(SceneChangeTest, EndTakesTheSceneOffTheStageNextFrame) {
    director()->runWithScene(sceneWith("a"));
    frames(1);
    log.clear();
    director()->end();
    // end() is a request as well: the scene stays up until the next frame and then gets the
    // ordinary exit hooks.
    EXPECT_FALSE(director()->isEnded());
    frames(1);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->runningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "a.exit"}));
}

TEST_F(SceneChangeTest, PicturesMeasurePixelsOverTheContentScaleFactor) {
    // A 720-pixel-wide device: factor 640 / 720, so the 640-pixel art spans the 720-point window.
    View view;
    view.setFrameSize(720, 1280);
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    director()->setView(&view);
    director()->setContentScaleFactor(640.0f / 720);
    // The window size is the design resolution and ignores the factor. Pictures are divided by it:
    // 640 / (640 / 720) = 720 and 1138 × 720 / 640 = 1280.25.
    EXPECT_EQ(director()->winSize(), (Size{720, 1280}));
    Texture* art = director()->textureCache().addImage("bg.png", Image{640, 1138, {}});
    auto sprite = Sprite::createWithTexture(art);
    EXPECT_FLOAT_EQ(sprite->contentSize().width, 720);
    EXPECT_NEAR(sprite->contentSize().height, 1280.25, 1e-3);
    // view is a local, so the director must drop its address before the test ends.
    director()->setView(nullptr);
}

// NoBorder takes the larger of the two ratios: 640 / 640 = 1 beats 960 / 1136, about 0.85. At
// scale 1 only 960 of the 1136 points fit, and the rest is cut evenly at both ends, which puts the
// visible origin at (1136 - 960) / 2 = 88.
TEST(ViewTest, NoBorderCoversTheFrameAndCutsTheRest) {
    View view;
    view.setFrameSize(640, 960);
    view.setDesignResolutionSize(640, 1136, ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(view.scaleX(), 1);
    EXPECT_EQ(view.visibleSize(), (Size{640, 960}));
    EXPECT_EQ(view.visibleOrigin(), (Vec2{0, 88}));
}
