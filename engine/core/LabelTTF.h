#pragma once

#include <string>

#include "engine/assets/TextAlignment.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Texture;

// TrueType text, measured and drawn by the director's FontRasterizer. Anchored at its centre. The
// picture is rendered again only when the text, the font size or the dimensions change.
class LabelTTF : public Node {
public:
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontName, float fontSize);
    // Lines wrap within `dimensions`, which is then the content size (zero: as large as the text).
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontName, float fontSize,
                                   Size dimensions, TextAlignment hAlign,
                                   VerticalTextAlignment vAlign = VerticalTextAlignment::Top);
    LabelTTF();
    ~LabelTTF() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                        TextAlignment hAlign, VerticalTextAlignment vAlign);
    const char* className() const override { return "LabelTTF"; }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    const std::string& fontName() const { return fontName_; }
    Size dimensions() const { return dimensions_; }
    TextAlignment horizontalAlignment() const { return hAlign_; }
    VerticalTextAlignment verticalAlignment() const { return vAlign_; }
    // The rendered text (white, coverage in alpha; the label's colour tints it); null without a
    // rasterizer or for empty text.
    Texture* texture() const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const override;

private:
    void refresh();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextAlignment hAlign_ = TextAlignment::Center;
    VerticalTextAlignment vAlign_ = VerticalTextAlignment::Top;
    mutable RefPtr<Texture> texture_;  // rendered on first draw after a change
    mutable bool dirty_ = true;
};

}  // namespace engine
