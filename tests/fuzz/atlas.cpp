// The atlas reader: a property list as the asset pack would hold it, beside a 256x128 picture.
// Whatever the bytes, loading never crashes, and every frame it keeps lies inside its picture.

#include <cstdint>
#include <string>

#include "FuzzAssetRoot.h"
#include "engine/assets/PlistValue.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"

namespace {

std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((v >> shift) & 0xff));
        }
    }
    return bytes + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssetRoot assets;
    static const bool picture = (assets.write("atlas.png", pngHeader(256, 128)), true);
    (void)picture;
    const std::string xml(reinterpret_cast<const char*>(data), size);
    assets.write("atlas.plist", xml);

    engine::Director* director = engine::Director::instance();
    engine::SpriteFrameCache& frames = director->spriteFrameCache();
    if (frames.addSpriteFramesWithFile("atlas.plist")) {
        engine::PlistValue root;
        std::string error;
        if (engine::PlistValue::parse(xml, root, error)) {
            const engine::PlistValue* dict = root.find("frames");
            for (const auto& [name, value] : dict ? dict->dict : decltype(dict->dict){}) {
                const engine::SpriteFrame* frame = frames.spriteFrameByName(name);
                if (!frame || frame->texture()->name() != "atlas.png") {
                    continue;  // a later frame of the same name, or another picture
                }
                const engine::Rect r = frame->rect();
                const float across = frame->rotated() ? r.size.height : r.size.width;
                const float down = frame->rotated() ? r.size.width : r.size.height;
                if (!(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + across <= 256 &&
                      r.origin.y + down <= 128)) {
                    __builtin_trap();  // a frame outside its picture was kept unclipped
                }
            }
        }
    }
    frames.removeAll();
    director->textureCache().removeAll();
    director->diagnostics().reset();
    return 0;
}
