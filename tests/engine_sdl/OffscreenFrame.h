/*
 * Gives rendering tests a fixture that draws a scene into memory and reads single pixels back.
 * SetUp resets the Director, installs the SDL services, then creates the renderer and an empty
 * scene. A test adds nodes to scene_, calls render() and then pixel(), which reads the frame kept
 * by the last render. Teardown goes in the opposite order, so the scene is let go while the
 * renderer and services still exist.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/Image.h"
#include "engine/assets/Texture.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Color.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

// A small offscreen frame with the SDL services installed. Points equal pixels (content scale 1,
// design size = frame size); pixel() reads with the engine's origin, bottom left.
class OffscreenFrame : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        // Clears what an earlier test left in the shared Director. It comes first so that the
        // scale and services set next are not wiped.
        engine::Director::instance()->purgeForTests();
        engine::Director::instance()->setContentScaleFactor(1);
        services_ = engine::installSdlServices();
        std::string error;
        renderer_ = engine::SdlRenderer::createOffscreen(kSize, kSize, &error);
        // If this fails, GoogleTest skips the test body but still runs TearDown, which copes with
        // the null pointers.
        ASSERT_TRUE(renderer_) << error;
        scene_ = engine::Scene::create();
    }

    void TearDown() override {
        scene_ = {};
        renderer_.reset();
        services_.reset();
        engine::Director::instance()->purgeForTests();
    }

    void render() {
        renderer_->renderTree(*scene_, engine::Size(kSize, kSize));
        frame_ = renderer_->readFrame();
        ASSERT_TRUE(frame_.hasPixels());
    }

    engine::Color4B pixel(int x, int y) const {
        // Rows are stored top first, so y is flipped: pixel(0, 0) starts at byte 63 * 64 * 4 =
        // 16128 and pixel(63, 63) at 252. Both coordinates must be from 0 to 63, and render() must
        // have run.
        const size_t at = (static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4;
        return {frame_.pixels[at], frame_.pixels[at + 1], frame_.pixels[at + 2], frame_.pixels[at + 3]};
    }

    // Fills w * h pixels of four bytes each, row order being irrelevant for a single colour.
    static engine::Image solid(int w, int h, engine::Color4B color) {
        engine::Image image;
        image.width = w;
        image.height = h;
        for (int i = 0; i < w * h; ++i) {
            image.pixels.insert(image.pixels.end(), {color.r, color.g, color.b, color.a});
        }
        return image;
    }

    std::unique_ptr<engine::SdlServices> services_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    engine::RefPtr<engine::Scene> scene_;
    engine::Image frame_;
};

// Colour channels after blending and the software rasterizer's rounding.
inline bool closeTo(engine::Color4B actual, engine::Color4B expected, int tolerance = 6) {
    // The limit is inclusive: with a tolerance of 6, 100 matches 106 but not 107. Alpha is not
    // compared at all.
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b);
}

namespace engine {
// Lives in the colour's own namespace so that GoogleTest finds it when printing a mismatch. The
// int() casts print channels as numbers, not characters.
inline std::ostream& operator<<(std::ostream& out, Color4B c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
