/*
 * Turns encoded picture bytes, or a whole file read into memory, into an Image; both ways end in
 * PictureCodec::decode. Destruction goes through the Director's texture cache, so that must still
 * be usable then.
 */
#include "engine/backend/sdl/SdlImageDecoder.h"

#include <fstream>
#include <sstream>

#include "engine/assets/TextureCache.h"
#include "engine/backend/sdl/PictureCodec.h"
#include "engine/core/Director.h"

namespace engine {

SdlImageDecoder::SdlImageDecoder() = default;

// Background decodes of the texture cache run on this object: none may outlive it.
SdlImageDecoder::~SdlImageDecoder() {
    Director::instance()->textureCache().waitForBackgroundDecodes();
}

bool SdlImageDecoder::decode(const std::string& bytes, Image& out, std::string& why) {
    return PictureCodec::decode(bytes, out, why);
}

bool SdlImageDecoder::decodeFile(const std::string& path, Image& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The reason for a failed decode is dropped here; the caller gets just false.
    std::string why;
    return decode(buffer.str(), out, why);
}

}  // namespace engine
