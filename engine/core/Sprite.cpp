/*
 * Shows a texture, a region of one or an atlas frame as a single quad. The init methods lead to
 * setTextureRect or setDisplayFrame, which store the source region in pixels and the content size
 * and quad in points; draw passes these on with the flips, colour and opacity. The sprite holds
 * references to its texture and frame, so both stay alive while it shows them.
 */
#include "engine/core/Sprite.h"

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// Runs `init` on a new sprite; if it fails, the only reference goes, the sprite is deleted and the
// caller gets null.
template <class Init>
RefPtr<Sprite> make(Init init) {
    auto sprite = RefPtr<Sprite>::adopt(new Sprite());
    return init(*sprite) ? sprite : nullptr;
}

}  // namespace

RefPtr<Sprite> Sprite::create() {
    return make([](Sprite& s) { return s.init(); });
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    return make([&](Sprite& s) { return s.initWithFile(file); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite& s) { return s.initWithSpriteFrameName(name); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    return make([&](Sprite& s) { return s.initWithTexture(texture); });
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& pixels) {
    return make([&](Sprite& s) { return s.initWithTexture(texture, pixels); });
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
}

// Defined here because releasing the texture and the frame needs their complete types, which the
// header only declares.
Sprite::~Sprite() = default;

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = Director::instance()->textureCache().addImage(file);
    if (!texture || !initWithTexture(texture)) {
        return false;
    }
    // Set after initWithTexture, which stores the texture's own name and would overwrite the file
    // name.
    frameName_ = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = Director::instance()->spriteFrameCache().spriteFrameByName(name);
    if (!frame) {
        Director::instance()->diagnostics().reportMissing(name);
        return false;
    }
    if (!initWithSpriteFrame(frame)) {
        return false;
    }
    // The requested name replaces whatever setDisplayFrame took from the frame or its texture.
    frameName_ = name;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) {
        return false;
    }
    return initWithTexture(texture, Rect{0, 0, static_cast<float>(texture->pixelsWide()),
                                         static_cast<float>(texture->pixelsHigh())});
}

bool Sprite::initWithTexture(Texture* texture, const Rect& pixels) {
    if (!texture || !init()) {
        return false;
    }
    texture_ = RefPtr<Texture>(texture);
    frameName_ = texture->name();
    setTextureRect(pixels, false);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // The old frame is dropped so that isFrameDisplayed stops matching it. With a null texture the
    // size, region and name stay as they were, but draw does nothing.
    frame_.reset();
    texture_ = RefPtr<Texture>(texture);
    if (texture) {
        frameName_ = texture->name();
        setTextureRect(
            Rect{0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh())});
    }
}

void Sprite::setTextureRect(const Rect& pixels, bool rotated) {
    pixels_ = pixels;
    rotated_ = rotated;
    // The region stays in pixels while the size is in points: 200 by 100 pixels at a scale factor
    // of 2 give a content size of 100 by 50.
    const float factor = Director::instance()->contentScaleFactor();
    const Size points = pixels.size / factor;
    setContentSize(points);
    quad_ = Rect{Vec2{}, points};
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    frame_ = RefPtr<SpriteFrame>(frame);
    texture_ = RefPtr<Texture>(frame->texture());
    pixels_ = frame->rect();
    rotated_ = frame->rotated();
    // A frame made from a whole image file has no name of its own; the file's name tells it.
    if (!frame->name().empty()) {
        frameName_ = frame->name();
    } else if (frame->texture()) {
        frameName_ = frame->texture()->name();
    }
    // With an original size of 100 by 80, a trimmed size of 60 by 40 and an offset of (5, −10),
    // the quad starts at (20 + 5, 20 − 10) = (25, 10). The content size is the untrimmed one, so
    // frames trimmed differently keep the same anchor and layout if their original sizes match.
    const Rect trimmed = frame->rectInPoints();
    const Size original = frame->originalSizeInPoints();
    const Vec2 offset = frame->offsetInPoints();
    setContentSize(original);
    // The trimmed picture sits centred in the original size, moved by the atlas offset (y up).
    quad_ = Rect{Vec2{(original.width - trimmed.size.width) / 2 + offset.x,
                      (original.height - trimmed.size.height) / 2 + offset.y},
                 trimmed.size};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const {
    if (!texture_) {
        return;
    }
    TexturedQuad quad;
    quad.texture = texture_.get();
    quad.pixels = pixels_;
    quad.rotated = rotated_;
    quad.quad = quad_;
    // A flipped trimmed frame mirrors its place in the content rectangle too.
    if (flipX_) {
        // A quad spanning x 25 to 85 in a width of 100 moves to start at 100 − 85 = 15, leaving on
        // the left the gap it had on the right. Only the local copy changes, so quad_ stays
        // unflipped and repeated draws do not add up.
        quad.quad.origin.x = contentSize().width - quad_.maxX();
    }
    if (flipY_) {
        quad.quad.origin.y = contentSize().height - quad_.maxY();
    }
    // Moving the origin mirrors only the place; these flags tell the renderer to mirror the
    // picture inside it.
    quad.flipX = flipX_;
    quad.flipY = flipY_;
    quad.color = color();
    quad.opacity = opacity;
    renderer.drawQuad(quad, world);
}

}  // namespace engine
