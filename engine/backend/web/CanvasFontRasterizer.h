#pragma once

#include <string>
#include <vector>

#include "engine/assets/FontRasterizer.h"

namespace engine {

// TrueType text through the page's Canvas 2D: every font name maps to the Japanese face the page
// loads with the pack (cut down to the glyphs the game shows). Lines break as on the desktop: at
// every "\n", and where a line would grow wider than the box, after its last blank for Latin words,
// else between any two characters, as Japanese text is set.
class CanvasFontRasterizer : public FontRasterizer {
public:
    Size measure(const std::string& fontName, float pointSize, const std::string& text, Size dimensions,
                 TextAlignment hAlign) override;
    Image render(const std::string& fontName, float pointSize, const std::string& text, Size dimensions,
                 TextAlignment hAlign, VerticalTextAlignment vAlign, float pixelsPerPoint) override;

private:
    struct Line {
        std::string text;
        float width = 0;  // pixels
    };
    struct Layout {
        std::vector<Line> lines;
        float width = 0;       // the widest line, pixels
        float lineHeight = 0;  // pixels from one line's top to the next
        float height() const;
    };
    static Layout layout(float pixelSize, const std::string& text, float maxWidth);
};

}  // namespace engine
