/*
 * Lays text out and places it in C++, while the page measures and draws it through the EM_JS
 * functions. Both measure and render go through layout, which lets breakLines cut the text with
 * the page's widths. render first asks measure for the box in points, then lays the text out again
 * at the real pixel size, works out where each line starts, and has the page draw all lines in one
 * call into the picture's memory. No state is kept between calls.
 */
#include "engine/backend/web/CanvasFontRasterizer.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/LineBreaker.h"

// Width in pixels of one line of UTF-8 text at `pixelSize`.
EM_JS(float, zelvoria_text_width, (const char* text, float pixelSize),
      { return Module.zelvoria.text.width(UTF8ToString(text), pixelSize); });

// The face's line height in pixels at `pixelSize`.
EM_JS(float, zelvoria_text_line_height, (float pixelSize),
      { return Module.zelvoria.text.lineHeight(pixelSize); });

// Draws `lines` (joined by "\n") white into an RGBA picture of wide x high at `target`, each line
// starting at its x in `lefts` and at `top` + n * lineHeight; coverage lands in alpha.
EM_JS(void, zelvoria_text_draw,
      (const char* lines, const float* lefts, float top, float lineHeight, float pixelSize, int wide,
       int high, unsigned char* target),
      {
          const texts = UTF8ToString(lines).split("\n");
          const xs = [];
          for (let i = 0; i < texts.length; ++i) {
              // HEAPF32 is indexed in four-byte floats, so the byte address is divided by four
              // before the line number is added.
              xs.push(HEAPF32[(lefts >> 2) + i]);
          }
          HEAPU8.set(Module.zelvoria.text.draw(texts, xs, top, lineHeight, pixelSize, wide, high), target);
      });

namespace engine {

namespace {

float widthOf(const std::string& text, float pixelSize) {
    // Rounded up to whole pixels, so that a box made from this width does not cut off the last
    // partly covered column.
    return text.empty() ? 0 : std::ceil(zelvoria_text_width(text.c_str(), pixelSize));
}

float layoutWidthLimit(Size dimensions, float pixelsPerPoint) {
    // A box without a width gives 0, meaning no limit. Otherwise the limit is rounded down so that
    // no line passes the box: 100.5 points at 1.5 pixels per point are 150.75, so 150.
    return dimensions.width > 0 ? std::floor(dimensions.width * pixelsPerPoint) : 0;
}

}  // namespace

float CanvasFontRasterizer::Layout::height() const {
    return lines.empty() ? 0 : lineHeight * static_cast<float>(lines.size());
}

CanvasFontRasterizer::Layout CanvasFontRasterizer::layout(float pixelSize, const std::string& text,
                                                          float maxWidth) {
    Layout result;
    result.lineHeight = std::ceil(zelvoria_text_line_height(pixelSize));
    const auto measure = [pixelSize](const std::string& line) { return widthOf(line, pixelSize); };
    for (BrokenLine& line : breakLines(text, maxWidth, measure)) {
        result.lines.push_back({std::move(line.text), line.width});
    }
    for (const Line& line : result.lines) {
        result.width = std::max(result.width, line.width);
    }
    return result;
}

// A positive side of `dimensions` is returned as given; only a side of zero or less is taken from
// the text. The size is in points because the layout runs at one pixel per point.
Size CanvasFontRasterizer::measure(const std::string&, float pointSize, const std::string& text,
                                   Size dimensions, TextAlignment) {
    Size size = dimensions;
    // Written as a negation so that a NaN size, for which every comparison is false, is refused
    // too.
    if (!(pointSize > 0) || pointSize > 4096) {
        return {};
    }
    if (size.width <= 0 || size.height <= 0) {
        const Layout laid = layout(pointSize, text, layoutWidthLimit(dimensions, 1));
        if (size.width <= 0) {
            size.width = laid.width;
        }
        if (size.height <= 0) {
            // Empty text has no height, whatever number of lines the layout holds for it.
            size.height = text.empty() ? 0 : laid.height();
        }
    }
    return size;
}

Image CanvasFontRasterizer::render(const std::string& fontName, float pointSize, const std::string& text,
                                   Size dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign,
                                   float pixelsPerPoint) {
    Image image;
    if (!(pixelsPerPoint > 0) || !(pointSize > 0) || pointSize * pixelsPerPoint > 4096) {
        return image;
    }
    const Size points = measure(fontName, pointSize, text, dimensions, hAlign);
    const float pixelSize = pointSize * pixelsPerPoint;
    const Layout laid = layout(pixelSize, text, layoutWidthLimit(dimensions, pixelsPerPoint));
    image.width = static_cast<int>(std::ceil(points.width * pixelsPerPoint));
    image.height = static_cast<int>(std::ceil(points.height * pixelsPerPoint));
    // Where the picture takes the text's own size it grows to hold every glyph.
    if (dimensions.width <= 0) {
        image.width = std::max(image.width, static_cast<int>(std::ceil(laid.width)));
    }
    if (dimensions.height <= 0 && !text.empty()) {
        image.height = std::max(image.height, static_cast<int>(std::ceil(laid.height())));
    }
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    // Four bytes per pixel, all zero: transparent wherever no glyph is drawn. The page writes
    // exactly this many bytes, so the size must match the width and height passed to it.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    float top = 0;
    if (vAlign == VerticalTextAlignment::Center) {
        // Kept on a whole pixel: 25 pixels of text in a height of 40 start at 7, not 7.5. Text
        // taller than the picture gets a negative top and loses rows at both ends.
        top = std::floor((static_cast<float>(image.height) - laid.height()) / 2);
    } else if (vAlign == VerticalTextAlignment::Bottom) {
        top = static_cast<float>(image.height) - laid.height();
    }
    std::string joined;
    std::vector<float> lefts;
    for (const Line& line : laid.lines) {
        // An empty first line leaves `joined` empty, so `lefts` is tested as well. The lines ""
        // and "A" thus become "\nA", which the page splits back into two texts for two starts.
        if (!joined.empty() || !lefts.empty()) {
            joined += '\n';
        }
        joined += line.text;
        float left = 0;
        if (hAlign == TextAlignment::Center) {
            left = std::floor((static_cast<float>(image.width) - line.width) / 2);
        } else if (hAlign == TextAlignment::Right) {
            left = static_cast<float>(image.width) - line.width;
        }
        lefts.push_back(left);
    }
    zelvoria_text_draw(joined.c_str(), lefts.data(), top, laid.lineHeight, pixelSize, image.width,
                       image.height, image.pixels.data());
    return image;
}

}  // namespace engine
