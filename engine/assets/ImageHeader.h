#pragma once

#include <string>

namespace engine {

// The size a PNG or JPEG file claims, read from its header without decoding it: so that a picture
// too large to hold is refused before any memory is asked for, and so that the runner can give a
// texture its size and decode its pixels only when it is drawn.
struct ImageHeader {
    enum class Format { Png, Jpeg };

    Format format = Format::Png;
    int width = 0;   // pixels
    int height = 0;  // pixels

    // From the start of the file (24 bytes are enough for a PNG; a JPEG needs every segment up to
    // its frame header). False for a file that is neither, or whose header is cut short or gives a
    // zero size.
    static bool read(const std::string& bytes, ImageHeader& out);
    // The same for the file at `path` (a full path), reading only as much of it as it needs.
    static bool readFile(const std::string& path, ImageHeader& out);

    // The size alone, for callers that need nothing else.
    static bool readSize(const std::string& bytes, int& width, int& height);
    static bool readFileSize(const std::string& path, int& width, int& height);
};

}  // namespace engine
