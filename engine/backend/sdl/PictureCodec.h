#pragma once

#include <string>

#include "engine/assets/Image.h"

namespace engine {

// PNG and JPEG through libpng and libjpeg themselves: the two formats the game ships, without
// SDL2_image and the dozens of other formats' libraries it loads. The pixels are those SDL2_image
// gave once converted to RGBA8: no gamma correction, 16-bit channels cut to their high byte,
// palettes, grey and transparency keys expanded to straight alpha, opaque pictures at alpha 255.
class PictureCodec {
public:
    // False (and `out` left alone) with a short reason in `why` when the bytes are neither format
    // or cannot be decoded.
    static bool decode(const std::string& bytes, Image& out, std::string& why);
    static bool decodePng(const std::string& bytes, Image& out, std::string& why);
    static bool decodeJpeg(const std::string& bytes, Image& out, std::string& why);

    // How a written PNG is compressed: Default is libpng's and zlib's defaults, the same bytes
    // SDL2_image's writer gave; Fast writes the same pixels in about a quarter of the time, the
    // file a quarter to a third larger.
    enum class Compression { Default, Fast };
    // Writes `image` (which must have pixels) as an 8-bit RGBA PNG; false with the reason in *why.
    static bool writePng(const std::string& path, const Image& image, Compression compression,
                         std::string* why);
};

}  // namespace engine
