#pragma once

#include "engine/assets/ImageDecoder.h"

namespace engine {

// PNG and JPEG files (PictureCodec), as RGBA8 with straight alpha, for the texture cache.
class SdlImageDecoder : public ImageDecoder {
public:
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    SdlImageDecoder(const SdlImageDecoder&) = delete;
    SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;

    bool decode(const std::string& bytes, Image& out, std::string& why) override;
    // Reads and decodes a whole file (`path` is a full file path); no size check.
    bool decodeFile(const std::string& path, Image& out);
};

}  // namespace engine
