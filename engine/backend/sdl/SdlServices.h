#pragma once

#include <memory>

#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/backend/sdl/SdlImageDecoder.h"

namespace engine {

// The SDL picture decoder and text rasterizer, installed into the Director together. The
// Director does not own them: this object does, and takes them out of the Director again when
// it is destroyed, so keep it alive for as long as the game runs.
class SdlServices {
public:
    SdlServices() = default;
    ~SdlServices();
    SdlServices(const SdlServices&) = delete;
    SdlServices& operator=(const SdlServices&) = delete;

    SdlImageDecoder& images() { return images_; }
    SdlFontRasterizer& fonts() { return fonts_; }

private:
    SdlImageDecoder images_;
    SdlFontRasterizer fonts_;
};

// Makes the services and puts them into the Director.
std::unique_ptr<SdlServices> installSdlServices();

}  // namespace engine
