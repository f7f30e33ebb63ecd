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

    // How hard zlib works on a written PNG: Default is zlib's default level, which writes the same
    // bytes SDL2_image's writer did; Fast trades a larger file for a fraction of the time.
    enum class Compression { Default, Fast };
    // Writes `image` (which must have pixels) as an 8-bit RGBA PNG; false with the reason in *why.
    static bool writePng(const std::string& path, const Image& image, Compression compression,
                         std::string* why);
};

}  // namespace engine
