/*
 * Puts the SDL picture decoder, text rasterizer and offscreen renderer behind the SdlBackend
 * interface. An offscreen request creates an SdlRenderer, sets its PNG compression if asked and
 * wraps it in an OffscreenShot that forwards each call. The decoder and rasterizer are members of
 * the backend, so references to them end with it.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/backend/sdl/SdlImageDecoder.h"
#include "engine/backend/sdl/SdlRenderer.h"

namespace engine {

namespace {

class Shot : public OffscreenShot {
public:
    explicit Shot(std::unique_ptr<SdlRenderer> renderer) : renderer_(std::move(renderer)) {}
    void renderFrame() override { renderer_->renderFrame(); }
    bool savePng(const std::string& path) override { return renderer_->savePng(path); }
    int pixelsWide() const override { return renderer_->pixelsWide(); }
    int pixelsHigh() const override { return renderer_->pixelsHigh(); }

private:
    std::unique_ptr<SdlRenderer> renderer_;
};

class LinkedBackend : public SdlBackend {
public:
    ImageDecoder& images() override { return images_; }
    FontRasterizer& fonts() override { return fonts_; }
    std::unique_ptr<OffscreenShot> createOffscreen(int pixelsWide, int pixelsHigh, bool fastPng,
                                                   std::string* error) override {
        // On failure the renderer has already put the reason in *error.
        std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(pixelsWide, pixelsHigh, error);
        if (!renderer) {
            return nullptr;
        }
        if (fastPng) {
            // Set before wrapping, since OffscreenShot's callers cannot reach this setting.
            renderer->setPngCompression(PictureCodec::Compression::Fast);
        }
        return std::make_unique<Shot>(std::move(renderer));
    }

private:
    SdlImageDecoder images_;
    SdlFontRasterizer fonts_;
};

}  // namespace

std::unique_ptr<SdlBackend> makeSdlBackend() {
    return std::make_unique<LinkedBackend>();
}

}  // namespace engine

extern "C" engine::SdlBackend* zelvoria_sdl_backend_create() {
    // C linkage passes a raw pointer, so ownership leaves the unique_ptr here.
    return engine::makeSdlBackend().release();
}
