#include "engine/backend/web/CanvasFontRasterizer.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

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
              xs.push(HEAPF32[(lefts >> 2) + i]);
          }
          HEAPU8.set(Module.zelvoria.text.draw(texts, xs, top, lineHeight, pixelSize, wide, high), target);
      });

namespace engine {

namespace {

// Byte length of the UTF-8 sequence starting with `lead`; a stray continuation byte counts as one
// so that broken text still advances.
size_t sequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

float widthOf(const std::string& text, float pixelSize) {
    return text.empty() ? 0 : std::ceil(zelvoria_text_width(text.c_str(), pixelSize));
}

float layoutWidthLimit(Size dimensions, float pixelsPerPoint) {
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
    auto wrap = [&](const std::string& paragraph) {
        if (maxWidth <= 0 || widthOf(paragraph, pixelSize) <= maxWidth) {
            result.lines.push_back({paragraph, widthOf(paragraph, pixelSize)});
            return;
        }
        std::string line;
        size_t lastBlank = std::string::npos;  // in `line`
        size_t i = 0;
        while (i < paragraph.size()) {
            const size_t length =
                std::min(sequenceLength(static_cast<unsigned char>(paragraph[i])), paragraph.size() - i);
            const std::string glyph = paragraph.substr(i, length);
            const std::string candidate = line + glyph;
            if (!line.empty() && widthOf(candidate, pixelSize) > maxWidth) {
                if (glyph == " ") {
                    result.lines.push_back({line, widthOf(line, pixelSize)});
                    line.clear();
                    lastBlank = std::string::npos;
                    i += length;
                    continue;
                }
                if (lastBlank != std::string::npos && lastBlank > 0) {
                    const std::string head = line.substr(0, lastBlank);
                    result.lines.push_back({head, widthOf(head, pixelSize)});
                    line = line.substr(lastBlank + 1);
                } else {
                    result.lines.push_back({line, widthOf(line, pixelSize)});
                    line.clear();
                }
                lastBlank = std::string::npos;
                continue;
            }
            if (glyph == " ") {
                lastBlank = line.size();
            }
            line = candidate;
            i += length;
        }
        result.lines.push_back({line, widthOf(line, pixelSize)});
    };
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.pop_back();
        }
        wrap(paragraph);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (const Line& line : result.lines) {
        result.width = std::max(result.width, line.width);
    }
    return result;
}

Size CanvasFontRasterizer::measure(const std::string&, float pointSize, const std::string& text,
                                   Size dimensions, TextAlignment) {
    Size size = dimensions;
    if (!(pointSize > 0) || pointSize > 4096) {
        return {};
    }
    if (size.width <= 0 || size.height <= 0) {
        const Layout laid = layout(pointSize, text, layoutWidthLimit(dimensions, 1));
        if (size.width <= 0) {
            size.width = laid.width;
        }
        if (size.height <= 0) {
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
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    float top = 0;
    if (vAlign == VerticalTextAlignment::Center) {
        top = std::floor((static_cast<float>(image.height) - laid.height()) / 2);
    } else if (vAlign == VerticalTextAlignment::Bottom) {
        top = static_cast<float>(image.height) - laid.height();
    }
    std::string joined;
    std::vector<float> lefts;
    for (const Line& line : laid.lines) {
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
