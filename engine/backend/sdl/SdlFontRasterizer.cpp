/*
 * Lays out text with SDL_ttf and paints it into white RGBA pictures whose alpha holds the glyph
 * coverage. Both measure and render get their face from font(), which finds the file for a name
 * and keeps open faces in a cache, and both break the text into lines through TextLayout. The size
 * is worked out in points first, then render scales it to pixels and lays the text out again with
 * a face of the scaled size.
 */
#include "engine/backend/sdl/SdlFontRasterizer.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/backend/sdl/FontLocator.h"
#include "engine/backend/sdl/TextLayout.h"

namespace engine {

namespace {

// SDL_ttf takes whole point sizes; at 18 dpi one point is a quarter pixel, which keeps sizes
// like 50.625 (a base-48 label on a 1080-wide screen) close to what was asked.
constexpr int kQuarterDpi = 18;
// More open faces than the game's few sizes would ever need; beyond it the cache starts again.
constexpr size_t kMaxOpenFonts = 48;

// Rounded down so that the limit is not wider than the box: 100.5 points at 1.5 pixels per point
// is 150.75, giving 150. A width of zero or less means the caller set none and gives 0.
int layoutWidthLimit(Size dimensions, float pixelsPerPoint) {
    return dimensions.width > 0 ? static_cast<int>(std::floor(dimensions.width * pixelsPerPoint)) : 0;
}

// The last line counts with the font's full height instead of the line step: three lines with a
// step of 20 and a font height of 24 make 2 * 20 + 24 = 64.
float textHeight(const TextLayout& layout, TTF_Font* font) {
    if (layout.lines.empty()) {
        return 0;
    }
    return static_cast<float>(layout.lineHeight * static_cast<int>(layout.lines.size() - 1) +
                              TTF_FontHeight(font));
}

}  // namespace

SdlFontRasterizer::SdlFontRasterizer() {
    // Another user may have started SDL_ttf already; it is then shared, not initialised again.
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady_) {
        std::cerr << "fonts: SDL_ttf cannot start (" << TTF_GetError() << "), text stays empty\n";
    }
}

SdlFontRasterizer::~SdlFontRasterizer() {
    for (auto& [key, face] : openFonts_) {
        TTF_CloseFont(face);
    }
    // TTF_Quit is left out on purpose: SDL_ttf counts its users only from 2.0.18 on, and another
    // rasterizer may live on.
}

TTF_Font* SdlFontRasterizer::font(const std::string& fontName, float pixelSize) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!ttfReady_ || !(pixelSize > 0) || pixelSize > 4096) {
        return nullptr;
    }
    auto path = paths_.find(fontName);
    if (path == paths_.end()) {
        // A failed search is stored too, as an empty path, so the locator runs once per name.
        path = paths_.emplace(fontName, FontLocator::locate(fontName)).first;
    }
    if (path->second.empty()) {
        if (reported_.insert(fontName).second) {
            std::cerr << "fonts: no font file for '" << fontName
                      << "' (install fonts-ipafont-gothic); its text stays empty\n";
        }
        return nullptr;
    }
    // Size in quarter pixels: 50.625 * 4 = 202.5 rounds to 203, which opens as 50.75 pixels. Tiny
    // sizes that round to 0 are raised to 1.
    const int quarters = std::max(1, static_cast<int>(std::lround(pixelSize * 4)));
    // Keyed by file, not by font name, so names that lead to the same file share one face.
    const auto key = std::make_pair(path->second, quarters);
    if (const auto open = openFonts_.find(key); open != openFonts_.end()) {
        return open->second;
    }
    if (openFonts_.size() >= kMaxOpenFonts) {
        // Every face handed out earlier becomes invalid here, so a caller must not keep one across
        // another call to font().
        for (auto& [k, face] : openFonts_) {
            TTF_CloseFont(face);
        }
        openFonts_.clear();
    }
    TTF_Font* face = TTF_OpenFontDPI(path->second.c_str(), quarters, kQuarterDpi, kQuarterDpi);
    if (!face) {
        if (reported_.insert(fontName).second) {
            std::cerr << "fonts: cannot open " << path->second << " for '" << fontName << "' ("
                      << TTF_GetError() << ")\n";
        }
        return nullptr;
    }
    openFonts_[key] = face;
    return face;
}

Size SdlFontRasterizer::measure(const std::string& fontName, float pointSize, const std::string& text,
                                Size dimensions, TextAlignment) {
    TTF_Font* face = font(fontName, pointSize);
    Size size = dimensions;
    // Only sides left at zero or less are measured; a side given by the caller is returned
    // unchanged. Without a face a fully given box still stands, but a missing side makes the whole
    // result empty.
    if (face && (size.width <= 0 || size.height <= 0)) {
        const TextLayout layout = TextLayout::build(face, text, layoutWidthLimit(dimensions, 1));
        if (size.width <= 0) {
            size.width = static_cast<float>(layout.width);
        }
        if (size.height <= 0) {
            size.height = text.empty() ? 0 : textHeight(layout, face);
        }
    } else if (!face && (size.width <= 0 || size.height <= 0)) {
        return {};
    }
    return size;
}

Image SdlFontRasterizer::render(const std::string& fontName, float pointSize, const std::string& text,
                                Size dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign,
                                float pixelsPerPoint) {
    Image image;
    if (!(pixelsPerPoint > 0)) {
        return image;
    }
    const Size points = measure(fontName, pointSize, text, dimensions, hAlign);
    // Fetched after measure(), whose own call to font() may empty the cache and close a face taken
    // before it.
    TTF_Font* face = font(fontName, pointSize * pixelsPerPoint);
    if (!face) {
        return {};
    }
    const TextLayout layout = TextLayout::build(face, text, layoutWidthLimit(dimensions, pixelsPerPoint));
    // Rounded up so that a fraction of a pixel is not lost: 101 points at 1.5 give 151.5, so 152
    // pixels.
    image.width = static_cast<int>(std::ceil(points.width * pixelsPerPoint));
    image.height = static_cast<int>(std::ceil(points.height * pixelsPerPoint));
    // Hinting makes a face at another size a pixel wider here and there; where the picture takes
    // the text's own size it grows to hold every glyph rather than cut the last one.
    if (dimensions.width <= 0) {
        image.width = std::max(image.width, layout.width);
    }
    if (dimensions.height <= 0 && !text.empty()) {
        image.height = std::max(image.height, static_cast<int>(textHeight(layout, face)));
    }
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    // Every pixel starts white and fully transparent. The loops below write alpha alone, so the
    // colour stays white even at the soft edges of glyphs.
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 255;
    }

    const int blockHeight = static_cast<int>(textHeight(layout, face));
    int top = 0;
    if (vAlign == VerticalTextAlignment::Center) {
        // Negative when the text is taller than the box: a height of 40 and a block of 60 give
        // -10, and the rows outside the picture are skipped below.
        top = (image.height - blockHeight) / 2;
    } else if (vAlign == VerticalTextAlignment::Bottom) {
        top = image.height - blockHeight;
    }
    const SDL_Color white{255, 255, 255, 255};
    for (size_t n = 0; n < layout.lines.size(); ++n) {
        const auto& line = layout.lines[n];
        // An empty line draws nothing but keeps its space, because lineTop is computed from the
        // line's index.
        if (line.text.empty()) {
            continue;
        }
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, line.text.c_str(), white);
        if (!rendered) {
            continue;
        }
        // This format holds alpha in the top eight bits of each 32-bit value on any byte order,
        // which the shift by 24 below relies on.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!argb) {
            continue;
        }
        int left = 0;
        if (hAlign == TextAlignment::Center) {
            left = (image.width - argb->w) / 2;
        } else if (hAlign == TextAlignment::Right) {
            left = image.width - argb->w;
        }
        const int lineTop = top + layout.lineHeight * static_cast<int>(n);
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const int ty = lineTop + y;
            if (ty < 0 || ty >= image.height) {
                continue;
            }
            // Rows are stepped in bytes by the pitch, which can be larger than the width times
            // four.
            const auto* source = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                   argb->pitch * y);
            for (int x = 0; x < argb->w; ++x) {
                const int tx = left + x;
                if (tx < 0 || tx >= image.width) {
                    continue;
                }
                const auto coverage = static_cast<uint8_t>(source[x] >> 24);
                uint8_t& alpha = image.pixels[(static_cast<size_t>(ty) * image.width + tx) * 4 + 3];
                // Lines with deep descenders may overlap the next one; keep the stronger stroke.
                alpha = std::max(alpha, coverage);
            }
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
    }
    return image;
}

}  // namespace engine
