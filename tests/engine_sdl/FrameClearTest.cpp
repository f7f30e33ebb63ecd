#include <gtest/gtest.h>

#include "OffscreenFrame.h"
#include "engine/core/Sprite.h"

using engine::Color4B;

namespace {

const Color4B kBlack{0, 0, 0, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kRed{255, 0, 0, 255};

// The frame is cleared at its first draw, or not at all when that draw is an opaque picture over
// the whole output. Whatever the frame before left must never show through.
class FrameClear : public OffscreenFrame {
protected:
    static engine::RefPtr<engine::Sprite> picture(const char* name, int wide, int high, Color4B color) {
        auto texture = engine::Texture::create(name, solid(wide, high, color));
        auto sprite = engine::Sprite::createWithTexture(texture.get());
        sprite->setAnchorPoint({0, 0});
        return sprite;
    }
};

TEST_F(FrameClear, WhatTheLastFrameDrewNeverShowsThrough) {
    const struct {
        const char* name;
        int left, bottom, wide, high;  // the second frame's picture and where its bottom left is
        unsigned char opacity;         // its opacity
        engine::Size design;           // the second frame's design size (bars when not square)
        int x, y;                      // a pixel to read
        Color4B expected;
    } cases[] = {
        {"nothing drawn", 0, 0, 0, 0, 255, {kSize, kSize}, 30, 30, kBlack},
        {"whole output, opaque", 0, 0, kSize, kSize, 255, {kSize, kSize}, 30, 30, kRed},
        {"whole output, half faded", 0, 0, kSize, kSize, 128, {kSize, kSize}, 30, 30, {128, 0, 0, 255}},
        {"bottom left corner", 0, 0, 16, 16, 255, {kSize, kSize}, 40, 40, kBlack},
        {"right half, whole height", kSize / 2, 0, kSize / 2, kSize, 255, {kSize, kSize}, 10, 30, kBlack},
        {"left half, whole height", 0, 0, kSize / 2, kSize, 255, {kSize, kSize}, 50, 30, kBlack},
        {"bottom half, whole width", 0, 0, kSize, kSize / 2, 255, {kSize, kSize}, 30, 50, kBlack},
        {"top half, whole width", 0, kSize / 2, kSize, kSize / 2, 255, {kSize, kSize}, 30, 10, kBlack},
        {"whole frame beside bars", 0, 0, kSize / 2, kSize, 255, {kSize / 2.0f, kSize}, 2, 30, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto white = picture("test-white", kSize, kSize, kWhite);
        scene_->addChild(white.get());
        render();
        ASSERT_EQ(pixel(30, 30), kWhite);
        scene_->removeAllChildren();

        if (c.wide > 0) {
            auto red = picture("test-red", c.wide, c.high, kRed);
            red->setOpacity(c.opacity);
            red->setPosition(static_cast<float>(c.left), static_cast<float>(c.bottom));
            scene_->addChild(red.get());
        }
        renderer_->renderTree(*scene_, c.design);
        frame_ = renderer_->readFrame();
        EXPECT_TRUE(closeTo(pixel(c.x, c.y), c.expected, 1)) << pixel(c.x, c.y);
        scene_->removeAllChildren();
    }
}

}  // namespace
