/*
 * Splits text at newlines, then fills lines greedily, one UTF-8 character at a time, measuring the
 * whole candidate line at each step. Both functions append to one vector, so lines come back in
 * reading order.
 */
#include "engine/assets/LineBreaker.h"

#include <algorithm>

namespace engine {

namespace {

// Byte length of the UTF-8 sequence starting with `lead`; a stray continuation byte counts as one
// so that broken text still advances.
size_t sequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

void breakParagraph(const std::string& paragraph, float maxWidth,
                    const std::function<float(const std::string&)>& widthOf, std::vector<BrokenLine>* out) {
    const auto emit = [&](const std::string& line) { out->push_back({line, widthOf(line)}); };
    if (maxWidth <= 0 || widthOf(paragraph) <= maxWidth) {
        emit(paragraph);
        return;
    }
    std::string line;
    size_t lastBlank = std::string::npos;  // in `line`
    size_t i = 0;
    while (i < paragraph.size()) {
        // The clamp keeps a sequence cut off by the paragraph's end from running past it.
        const size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(paragraph[i])), paragraph.size() - i);
        const std::string glyph = paragraph.substr(i, length);
        const std::string candidate = line + glyph;
        // An empty line takes its character even when that alone is too wide; otherwise the loop
        // would never advance.
        if (!line.empty() && widthOf(candidate) > maxWidth) {
            if (glyph == " ") {
                emit(line);
                line.clear();
                lastBlank = std::string::npos;
                i += length;
                continue;
            }
            // At one unit per character and a limit of 5, "ab cde" overflows at "e": lastBlank is
            // 2, so "ab" is emitted and "cd" carried over. A blank at 0 would emit an empty line,
            // so it does not count.
            if (lastBlank != std::string::npos && lastBlank > 0) {
                emit(line.substr(0, lastBlank));
                line = line.substr(lastBlank + 1);
            } else {
                emit(line);
                line.clear();
            }
            lastBlank = std::string::npos;
            // i has not moved, so the same character is tried again on the shortened line.
            continue;
        }
        if (glyph == " ") {
            lastBlank = line.size();
        }
        line = candidate;
        i += length;
    }
    emit(line);
}

}  // namespace

std::vector<BrokenLine> breakLines(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& widthOf) {
    std::vector<BrokenLine> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.pop_back();
        }
        // An empty paragraph still yields one line: "a\n\nb" gives three.
        breakParagraph(paragraph, maxWidth, widthOf, &lines);
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

}  // namespace engine
