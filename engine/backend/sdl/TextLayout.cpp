/*
 * Turns a text into measured lines: build cuts it at line feeds, and wrapParagraph breaks the
 * pieces further when a width limit is given, appending to one shared list. A line grows by one
 * UTF-8 sequence at a time, and the whole candidate is measured again instead of adding up
 * character widths.
 */
#include "engine/backend/sdl/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

// A measurement that fails counts as width 0, so such text is taken to fit.
int textWidth(TTF_Font* font, const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

// Byte length of the UTF-8 sequence starting with `lead`; a stray continuation byte counts as one
// so that broken text still advances.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// Adds at least one line, even for an empty paragraph, so blank lines in the text survive.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth,
                   std::vector<TextLayout::Line>* out) {
    if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
        out->push_back({paragraph, textWidth(font, paragraph)});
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
        // An empty line takes its first character even when that alone is too wide; otherwise the
        // loop would never advance.
        if (!line.empty() && textWidth(font, candidate) > maxWidth) {
            // A blank that overflows is itself the break and is dropped.
            if (glyph == " ") {
                out->push_back({line, textWidth(font, line)});
                line.clear();
                lastBlank = std::string::npos;
                i += length;
                continue;
            }
            // With "aa bb" in `line` and "c" too wide, lastBlank is 2: "aa" is put out, "bb"
            // stays, and "c" is tried again because i has not moved. A blank at index 0 is passed
            // over, as it would give an empty line.
            if (lastBlank != std::string::npos && lastBlank > 0) {
                const std::string head = line.substr(0, lastBlank);
                out->push_back({head, textWidth(font, head)});
                line = line.substr(lastBlank + 1);
            } else {
                out->push_back({line, textWidth(font, line)});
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
    out->push_back({line, textWidth(font, line)});
}

}  // namespace

TextLayout TextLayout::build(TTF_Font* font, const std::string& text, int maxWidth) {
    TextLayout layout;
    layout.lineHeight = TTF_FontLineSkip(font);
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.pop_back();
        }
        wrapParagraph(font, paragraph, maxWidth, &layout.lines);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (const auto& line : layout.lines) {
        layout.width = std::max(layout.width, line.width);
    }
    return layout;
}

}  // namespace engine
