/*
 * Measures lines with SDL_ttf and leaves the choice of break points to breakLines, which gets the
 * font's width function as a callback; build then moves the broken lines out and keeps the widest
 * width.
 */
#include "engine/backend/sdl/TextLayout.h"

#include <algorithm>
#include <utility>

#include "engine/assets/LineBreaker.h"

namespace engine {

namespace {

int textWidth(TTF_Font* font, const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    int w = 0;
    int h = 0;
    // SDL_ttf answers nonzero on failure; the text then counts as zero wide and the layout goes
    // on.
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

}  // namespace

TextLayout TextLayout::build(TTF_Font* font, const std::string& text, int maxWidth) {
    TextLayout layout;
    layout.lineHeight = TTF_FontLineSkip(font);
    const auto widthOf = [font](const std::string& line) {
        return static_cast<float>(textWidth(font, line));
    };
    for (BrokenLine& line : breakLines(text, static_cast<float>(maxWidth), widthOf)) {
        const int width = static_cast<int>(line.width);
        layout.lines.push_back({std::move(line.text), width});
        layout.width = std::max(layout.width, width);
    }
    return layout;
}

}  // namespace engine
