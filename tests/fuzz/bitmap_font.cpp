// The bitmap-font reader: any bytes as a .fnt file. It never crashes, and a font it accepts
// measures text without overflowing (the sanitizers watch the sums).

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
    // The file's own bytes as text to lay out: every glyph id the fuzzer gives the font is likely
    // to occur in it, many times over.
    font->measure(text);
    return 0;
}
