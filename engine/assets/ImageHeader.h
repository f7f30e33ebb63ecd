#pragma once

#include <string>

namespace engine {

// The size a PNG or JPEG file claims, read from its header without decoding it, so that a picture
// too large to hold is refused before any memory is asked for.
struct ImageHeader {
    enum class Format { Png, Jpeg };

    Format format = Format::Png;
    int width = 0;   // pixels
    int height = 0;  // pixels

    // False for a file that is neither, or whose header is cut short or gives a zero size.
    static bool read(const std::string& bytes, ImageHeader& out);
};

}  // namespace engine
