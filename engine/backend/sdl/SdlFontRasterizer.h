#pragma once

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/assets/FontRasterizer.h"

namespace engine {

// TrueType text through SDL2_ttf. Every font name maps to the installed Japanese font (see
// FontLocator); without one, each name is reported once and its text measures as empty.
class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    Size measure(const std::string& fontName, float pointSize, const std::string& text, Size dimensions,
                 TextAlignment hAlign) override;
    Image render(const std::string& fontName, float pointSize, const std::string& text, Size dimensions,
                 TextAlignment hAlign, VerticalTextAlignment vAlign, float pixelsPerPoint) override;

private:
    // A font at `pixelSize` pixels, opened once per name and quarter pixel; null when unusable.
    TTF_Font* font(const std::string& fontName, float pixelSize);

    bool ttfReady_ = false;
    std::map<std::string, std::string> paths_;                    // font name → file ("" = none)
    std::map<std::pair<std::string, int>, TTF_Font*> openFonts_;  // owned, closed on destruction
    std::set<std::string> reported_;
};

}  // namespace engine
