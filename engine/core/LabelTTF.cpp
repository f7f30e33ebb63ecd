/*
 * Shows a string as one picture made by the rasterizer. The work is split in two: refresh()
 * settles the content size at once, so that layout can rely on it, and marks the picture stale;
 * texture() renders it when next asked. Several changes between two draws thus cost several
 * measurements but one rendering. The scale factor affects only the picture's pixels, while the
 * content size does not depend on it here.
 */
#include "engine/core/LabelTTF.h"

#include "engine/assets/FontRasterizer.h"
#include "engine/assets/Texture.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    // The zero size means the label is measured to fit its text.
    return create(text, fontName, fontSize, Size{}, TextAlignment::Center, VerticalTextAlignment::Top);
}

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                                  Size dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign) {
    auto label = RefPtr<LabelTTF>::adopt(new LabelTTF());
    return label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign) ? label : nullptr;
}

LabelTTF::LabelTTF() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
}

LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              Size dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign) {
    if (!init()) {
        return false;
    }
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // Comes last because it reads the fields set above.
    refresh();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        refresh();
    }
}

void LabelTTF::setFontSize(float size) {
    if (size != fontSize_) {
        fontSize_ = size;
        refresh();
    }
}

void LabelTTF::refresh() {
    dirty_ = true;
    FontRasterizer* rasterizer = Director::instance()->fontRasterizer();
    // Both sides must be set. Dimensions of (200, 0) are not fixed: they go to measure(), and its
    // answer becomes the content size.
    const bool fixed = dimensions_.width > 0 && dimensions_.height > 0;
    // A fixed size holds even for empty text or without a rasterizer; otherwise those cases give a
    // zero size.
    if (fixed) {
        setContentSize(dimensions_);
    } else if (rasterizer && !text_.empty()) {
        setContentSize(rasterizer->measure(fontName_, fontSize_, text_, dimensions_, hAlign_));
    } else {
        setContentSize(Size{});
    }
}

Texture* LabelTTF::texture() const {
    if (!dirty_) {
        return texture_.get();
    }
    // Cleared before the outcome is known, so having no picture is remembered too. A rasterizer
    // that becomes available later is used only after the next refresh().
    dirty_ = false;
    FontRasterizer* rasterizer = Director::instance()->fontRasterizer();
    if (!rasterizer || text_.empty()) {
        // Drops the old picture, so that text which has become empty does not go on showing it.
        texture_.reset();
        return nullptr;
    }
    Image image = rasterizer->render(fontName_, fontSize_, text_, dimensions_, hAlign_, vAlign_,
                                     Director::instance()->contentScaleFactor());
    // The texture object is reused while the text stays non-empty, so a pointer obtained earlier
    // refers to the same object, now with the new image.
    if (texture_) {
        texture_->setImage(std::move(image));
    } else {
        texture_ = Texture::create("label:" + fontName_, std::move(image));
    }
    return texture_.get();
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const {
    // May render here, in a const method, which is why the picture and its flag are mutable.
    Texture* picture = texture();
    if (!picture) {
        return;
    }
    TexturedQuad quad;
    quad.texture = picture;
    // The whole picture is stretched over the content size: its extent is in pixels, the quad's in
    // points.
    quad.pixels =
        Rect{0, 0, static_cast<float>(picture->pixelsWide()), static_cast<float>(picture->pixelsHigh())};
    quad.quad = Rect{Vec2{}, contentSize()};
    quad.color = color();
    quad.opacity = opacity;
    renderer.drawQuad(quad, world);
}

}  // namespace engine
