#pragma once

#include <memory>
#include <string>

#include "engine/backend/sdl/OffscreenShot.h"

namespace engine {

class FontRasterizer;
class ImageDecoder;

// The SDL backend's picture decoder, text rasterizer and offscreen frames, behind virtual calls:
// linked into a program (makeSdlBackend) or loaded from the shared module libzelvoria-sdl.so
// (zelvoria_sdl_backend_create), which uses the engine of the program that loads it. Installing
// the decoder and rasterizer into the Director is the owner's business.
class SdlBackend {
public:
    virtual ~SdlBackend() = default;
    virtual ImageDecoder& images() = 0;
    virtual FontRasterizer& fonts() = 0;
    // Null with the reason in *error when SDL cannot make one. `fastPng`: its PNGs are written
    // with PictureCodec::Compression::Fast (the same pixels, larger files).
    virtual std::unique_ptr<OffscreenShot> createOffscreen(int pixelsWide, int pixelsHigh, bool fastPng,
                                                           std::string* error) = 0;
};

// The backend linked into this program.
std::unique_ptr<SdlBackend> makeSdlBackend();

}  // namespace engine

// The module's entry point; the caller owns the result.
extern "C" engine::SdlBackend* zelvoria_sdl_backend_create();
