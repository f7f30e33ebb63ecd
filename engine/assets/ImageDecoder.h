#pragma once

#include <string>

#include "engine/assets/Image.h"

namespace engine {

// Turns an image file into RGBA8 pixels. Provided by a backend; the headless build has none and
// the texture cache then reads only the picture's size from its header.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // `path` is a full file path. Returns false (and leaves `out` alone) when the file cannot be read
    // or decoded.
    virtual bool decode(const std::string& path, Image& out) = 0;
};

}  // namespace engine
