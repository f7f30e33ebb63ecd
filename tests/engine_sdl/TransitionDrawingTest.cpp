/*
 * Runs a cross fade through the shared director and samples the centre halfway and after the end.
 * Time advances only through stepFrame(), so the blend depends on the number of steps and not on
 * the clock.
 */
#include <gtest/gtest.h>

#include "OffscreenFrame.h"
#include "engine/core/LayerColor.h"
#include "engine/core/TransitionCrossFade.h"
#include "engine/core/View.h"

namespace {

class TransitionDrawing : public OffscreenFrame {
protected:
    void SetUp() override {
        // The base set-up comes first, as for any fixture that extends another.
        OffscreenFrame::SetUp();
        engine::View::shared()->setFrameSize(kSize, kSize);
        engine::View::shared()->setDesignResolutionSize(kSize, kSize, engine::ResolutionPolicy::NoBorder);
        engine::Director::instance()->setView(engine::View::shared());
    }

    static engine::RefPtr<engine::Scene> filled(engine::Color4B color) {
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(color, kSize, kSize).get());
        return scene;
    }

    // Draws what the director is showing, where the fixture's render() draws scene_.
    void renderDirector() {
        renderer_->renderFrame();
        frame_ = renderer_->readFrame();
        ASSERT_TRUE(frame_.hasPixels());
    }
};

TEST_F(TransitionDrawing, CrossFadeShowsTheNewSceneOverTheOldHalfway) {
    engine::Director* director = engine::Director::instance();
    director->runWithScene(filled({255, 0, 0, 255}));
    // This step makes the red scene the running one, so that the fade has something to start from.
    director->stepFrame(1.0f / 60);
    director->replaceScene(engine::TransitionCrossFade::create(1, filled({0, 0, 255, 255})));
    // 31 steps are about 0.52 of the one second fade; the 40 further ones below pass its end.
    for (int frame = 0; frame < 31; ++frame) {
        director->stepFrame(1.0f / 60);
    }
    renderDirector();
    const engine::Color4B mid = pixel(32, 32);
    EXPECT_NEAR(mid.r, 128, 20) << mid;
    EXPECT_NEAR(mid.b, 128, 20) << mid;

    for (int frame = 0; frame < 40; ++frame) {
        director->stepFrame(1.0f / 60);
    }
    renderDirector();
    EXPECT_TRUE(closeTo(pixel(32, 32), {0, 0, 255, 255})) << pixel(32, 32);
}

}  // namespace
