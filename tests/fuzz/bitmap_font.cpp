// The bitmap-font reader: any bytes as a .fnt file. It never crashes, and a font it accepts can
// measure text with it.

#include <cstdint>
#include <string>

#include "engine/assets/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::RefPtr<engine::BitmapFont> font = engine::BitmapFont::parse(text, "fonts/fuzz.fnt", error);
    if (!font) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            __builtin_trap();  // a refusal must say why, in one line
        }
        return 0;
    }
    const std::string sample = text.substr(0, 64);
    font->measure(sample);
    for (const char32_t c : engine::BitmapFont::decodeUtf8(sample)) {
        font->glyph(c);
    }
    return 0;
}
