#pragma once

#include <string>

namespace engine {

// Finds the font file for a font name of the game. The game names fonts of the phone it was made
// for ("HiraKakuProN-W6", "arial", ...); on this desktop every one of them is drawn with an
// installed Japanese font, since the texts are mostly Japanese and such fonts carry Latin letters
// and digits too. Returns an empty path when no usable font exists.
class FontLocator {
public:
    static std::string locate(const std::string& fontName);

private:
    static std::string askFontconfig(const std::string& pattern);
};

}  // namespace engine
