#pragma once

#include <string>

#include "engine/assets/Image.h"
#include "engine/assets/TextAlignment.h"
#include "engine/core/Geometry.h"

namespace engine {

// Lays out and draws TrueType text. Provided by a backend. `text` is UTF-8 and may hold '\n'.
// A zero `dimensions` means "as large as the text"; otherwise lines wrap within its width and the
// result has exactly that size.
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // Size of the laid-out text in points.
    virtual Size measure(const std::string& fontName, float pointSize, const std::string& text,
                         Size dimensions, TextAlignment hAlign) = 0;
    // White text with coverage in alpha (the label tints it), `pixelsPerPoint` pixels per point, so
    // the image is measure(...) * pixelsPerPoint in pixels.
    virtual Image render(const std::string& fontName, float pointSize, const std::string& text,
                         Size dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign,
                         float pixelsPerPoint) = 0;
};

}  // namespace engine
