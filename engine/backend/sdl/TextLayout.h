#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace engine {

// Breaks a UTF-8 text into lines for one font: at every "\n", and, when `maxWidth` is positive,
// wherever a line would grow wider than `maxWidth` pixels: after the last blank that fits for
// Latin words, else between any two characters, as Japanese text is set.
struct TextLayout {
    struct Line {
        std::string text;
        int width = 0;  // pixels
    };

    std::vector<Line> lines;
    int width = 0;       // the widest line, pixels
    int lineHeight = 0;  // the font's line skip, pixels

    static TextLayout build(TTF_Font* font, const std::string& text, int maxWidth);
};

}  // namespace engine
