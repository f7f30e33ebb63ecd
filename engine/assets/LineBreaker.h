#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// One line of a label's text and its width, in the unit of the measure that broke it.
struct BrokenLine {
    std::string text;
    float width = 0;
};

// Breaks a UTF-8 text into lines as every text backend sets the game's labels: at every "\n"
// (a "\r" before it is dropped), and, when `maxWidth` is positive, wherever a line would grow
// wider than `maxWidth`: after the last blank that fits for Latin words, else between any two
// characters, as Japanese text is set. `widthOf` measures one line of text; it is called only
// while this runs.
std::vector<BrokenLine> breakLines(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& widthOf);

}  // namespace engine
