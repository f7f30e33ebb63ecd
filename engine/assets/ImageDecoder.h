#pragma once

#include <string>

#include "engine/assets/Image.h"

namespace engine {

// Turns the bytes of an image file into RGBA8 pixels. Provided by a backend; the headless build has
// none and the texture cache then reads only the picture's size from its header. The texture cache
// has checked the header's size before it calls this, so a decoder never meets a picture too large
// to hold.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Returns false (and leaves `out` alone) when the bytes cannot be decoded, with a short reason
    // in `why`.
    virtual bool decode(const std::string& bytes, Image& out, std::string& why) = 0;
};

}  // namespace engine
