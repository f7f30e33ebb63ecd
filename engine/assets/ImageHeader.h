#pragma once

#include <string>

namespace engine {

// The size of a PNG or JPEG picture read from its header, without decoding its pixels. Used
// where only a picture's size is needed (layout and hit boxes in the runner) and by the cache to
// make a texture whose pixels are decoded at its first draw.
class ImageHeader {
public:
    // Width and height in pixels of the picture in `bytes` (the start of the file: 24 bytes are
    // enough for a PNG, a JPEG needs every segment up to its frame header). False when `bytes` is
    // neither, or its size is zero or above 65536 on a side.
    static bool readSize(const std::string& bytes, int& width, int& height);
    // The same for the file at `path` (a full path), reading only as much of it as it needs.
    static bool readFileSize(const std::string& path, int& width, int& height);
};

}  // namespace engine
