/*
 * Lays a string out as placed glyphs and draws one textured quad for each. layout() does the work
 * whenever the text changes and stores the result in glyphs_, so draw() measures nothing.
 * Positions are computed in font pixels and divided by the content scale factor to become points.
 * The font has to be set before layout() can produce anything, which initWithString() ensures.
 */
#include "engine/core/LabelBMFont.h"

#include "engine/assets/BitmapFont.h"
#include "engine/assets/FontCache.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

RefPtr<LabelBMFont> LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    auto label = RefPtr<LabelBMFont>::adopt(new LabelBMFont());
    return label->initWithString(text, fntFile) ? label : nullptr;
}

LabelBMFont::LabelBMFont() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
}

LabelBMFont::~LabelBMFont() = default;

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
    // Looked up before init(), so a missing font fails before the label has been set up.
    BitmapFont* font = Director::instance()->fontCache().fontForFile(fntFile);
    if (!font || !init()) {
        return false;
    }
    // Held for the life of the label because the glyphs carry plain pointers to the font's page
    // textures.
    font_ = RefPtr<BitmapFont>(font);
    fntFile_ = fntFile;
    text_ = text;
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    layout();
}

void LabelBMFont::layout() {
    glyphs_.clear();
    if (!font_) {
        return;
    }
    const float factor = Director::instance()->contentScaleFactor();
    const Size pixels = font_->measure(text_);
    const float lineHeight = static_cast<float>(font_->lineHeight());
    const std::u32string chars = BitmapFont::decodeUtf8(text_);
    // Lines run down from the top of the label; glyph offsets are from the line's top, y down.
    float penX = 0;
    // The label's y runs up, so the first line starts at the full height: with two lines of 30
    // pixels the line tops are at 60 and 30.
    float lineTop = pixels.height;
    char32_t previous = 0;
    for (char32_t c : chars) {
        if (c == U'\n') {
            penX = 0;
            lineTop -= lineHeight;
            // Without a previous character, no kerning is applied across the line break.
            previous = 0;
            continue;
        }
        const BitmapGlyph* glyph = font_->glyph(c);
        // A character the font lacks takes no width, and its neighbours are not kerned against
        // each other.
        if (!glyph) {
            previous = 0;
            continue;
        }
        if (previous) {
            penX += static_cast<float>(font_->kerning(previous, c));
        }
        const float x = penX + static_cast<float>(glyph->xOffset);
        // Gives the glyph's bottom edge: line top 60, offset 4 and height 20 put it at 36.
        const float y = lineTop - static_cast<float>(glyph->yOffset) - glyph->rect.size.height;
        // A glyph with no area, such as a space may be, needs no quad but still moves the pen
        // below.
        if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
            Glyph placed;
            placed.texture = font_->pageTexture(glyph->page);
            placed.pixels = glyph->rect;
            // The source region stays in texture pixels and only the target is scaled: with a
            // factor of 2, a glyph 20 pixels wide covers 10 points.
            placed.quad = Rect{x / factor, y / factor, glyph->rect.size.width / factor,
                               glyph->rect.size.height / factor};
            glyphs_.push_back(placed);
        }
        penX += static_cast<float>(glyph->xAdvance);
        previous = c;
    }
    setContentSize(pixels / factor);
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const {
    for (const Glyph& glyph : glyphs_) {
        if (!glyph.texture) {
            continue;
        }
        TexturedQuad quad;
        quad.texture = glyph.texture;
        quad.pixels = glyph.pixels;
        quad.quad = glyph.quad;
        // Read at draw time, so a colour change needs no new layout.
        quad.color = color();
        quad.opacity = opacity;
        renderer.drawQuad(quad, world);
    }
}

}  // namespace engine
