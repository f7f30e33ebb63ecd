/*
 * Builds sprite frames and converts their pixel measures to points. Both factories end in create,
 * which stores what it is given without checking it. Frames keep pixels, and the point values are
 * worked out from the director's current content scale factor on each call, so existing frames
 * follow a change of that factor.
 */
#include "engine/assets/SpriteFrame.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, Rect rect, bool rotated, Vec2 offset,
                                        Size originalSize, std::string name) {
    auto frame = RefPtr<SpriteFrame>::adopt(new SpriteFrame);
    frame->texture_ = std::move(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->name_ = std::move(name);
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture) {
    if (!texture) {
        return nullptr;
    }
    // Size and name are read before the call to create, because the texture pointer is moved into
    // it.
    const Size pixels(static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh()));
    std::string name = texture->name();
    return create(std::move(texture), Rect(Vec2(), pixels), false, Vec2(), pixels, std::move(name));
}

// With a factor of 2, a 100x60 region at (20, 40) becomes 50x30 at (10, 20).
Rect SpriteFrame::rectInPoints() const {
    const float factor = Director::instance()->contentScaleFactor();
    return Rect(rect_.origin / factor, rect_.size / factor);
}

Vec2 SpriteFrame::offsetInPoints() const {
    return offset_ / Director::instance()->contentScaleFactor();
}

Size SpriteFrame::originalSizeInPoints() const {
    return originalSize_ / Director::instance()->contentScaleFactor();
}

}  // namespace engine
