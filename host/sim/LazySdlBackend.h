#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/assets/FontRasterizer.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/backend/sdl/SdlBackend.h"

// The SDL backend loaded from libzelvoria-sdl.so the first time a picture is decoded, a text is
// measured or a shot is taken: SDL, SDL2_ttf, libpng, libjpeg and their libraries cost a process
// more time to load than a short script takes, and most scripts never draw. The module is looked
// for beside the executable, then in ../lib/zelvoria (an installed runner). When it cannot be
// loaded, that is told on standard error once: pictures then fail to decode, texts measure as
// empty and shots fail.
class LazySdlBackend : public engine::SdlBackend {
public:
    LazySdlBackend();
    ~LazySdlBackend() override;
    LazySdlBackend(const LazySdlBackend&) = delete;
    LazySdlBackend& operator=(const LazySdlBackend&) = delete;

    engine::ImageDecoder& images() override { return images_; }
    engine::FontRasterizer& fonts() override { return fonts_; }
    std::unique_ptr<engine::OffscreenShot> createOffscreen(int pixelsWide, int pixelsHigh, bool fastPng,
                                                           std::string* error) override;

    // The module's full path, or "" when it is found nowhere.
    static std::string modulePath();

private:
    class Decoder : public engine::ImageDecoder {
    public:
        explicit Decoder(LazySdlBackend* owner) : owner_(owner) {}
        bool decode(const std::string& bytes, engine::Image& out, std::string& why) override;

    private:
        LazySdlBackend* owner_;  // not owned
    };
    class Fonts : public engine::FontRasterizer {
    public:
        explicit Fonts(LazySdlBackend* owner) : owner_(owner) {}
        engine::Size measure(const std::string& fontName, float pointSize, const std::string& text,
                             engine::Size dimensions, engine::TextAlignment hAlign) override;
        engine::Image render(const std::string& fontName, float pointSize, const std::string& text,
                             engine::Size dimensions, engine::TextAlignment hAlign,
                             engine::VerticalTextAlignment vAlign, float pixelsPerPoint) override;

    private:
        LazySdlBackend* owner_;  // not owned
    };

    // The module's backend, loading it the first time; null (with *why) when it cannot be loaded.
    // Safe from the texture cache's decoding threads.
    engine::SdlBackend* backend(std::string* why);

    Decoder images_{this};
    Fonts fonts_{this};
    std::once_flag once_;
    std::unique_ptr<engine::SdlBackend> backend_;  // made by the module; the module stays open
    std::string failure_;                          // why the module could not be loaded
};
