#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

class BitmapFont;
class Texture;

// Text drawn with the glyphs of a bitmap font. Anchored at its centre; its content size is the
// laid-out text's (widest line × lines × line height), in points.
class LabelBMFont : public Node {
public:
    // One placed character: a region of a page texture over a rectangle in the label's points.
    struct Glyph {
        Texture* texture = nullptr;  // not owned: the font's page, kept alive by the font
        Rect pixels;
        Rect quad;
    };

    // Null, and reported as missing, when the font cannot be loaded.
    static RefPtr<LabelBMFont> create(const std::string& text, const std::string& fntFile);
    LabelBMFont();
    ~LabelBMFont() override;
    bool initWithString(const std::string& text, const std::string& fntFile);
    const char* className() const override { return "LabelBMFont"; }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fntFile() const { return fntFile_; }
    const std::vector<Glyph>& glyphs() const { return glyphs_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const override;

private:
    void layout();

    RefPtr<BitmapFont> font_;
    std::string fntFile_;
    std::string text_;
    std::vector<Glyph> glyphs_;
};

}  // namespace engine
