// Picture loading as the game does it: the header check, then the picture decoder, on any bytes. It never
// crashes, never asks for a picture over the size limit, and a picture it accepts has exactly the size its
// header gave.

#include <cstdint>
#include <string>

#include "FuzzAssetRoot.h"
#include "engine/assets/ImageHeader.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/sdl/SdlImageDecoder.h"
#include "engine/core/Director.h"

namespace {

// Small enough that libFuzzer's memory limit is never the finding: 2048² RGBA is 16 MB.
constexpr int kLimit = 2048;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssetRoot assets;
    static engine::SdlImageDecoder decoder;
    engine::Director::instance()->setImageDecoder(&decoder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The kind is told by the content, never by the name.
    const std::string name = "picture.png";
    assets.write(name, bytes);

    engine::Image image;
    std::string why;
    if (engine::TextureCache::loadImage(name, image, kLimit, why)) {
        engine::ImageHeader header;
        if (!engine::ImageHeader::read(bytes, header) || header.width > kLimit || header.height > kLimit ||
            image.width != header.width || image.height != header.height || !image.hasPixels()) {
            __builtin_trap();  // accepted a picture the header check should have refused
        }
    }
    return 0;
}
