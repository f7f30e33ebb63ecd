#pragma once

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/web/CanvasFontRasterizer.h"
#include "engine/backend/web/CanvasImageDecoder.h"

// What a scripted run in a page draws with, behind the interface the runner's SDL module has:
// the page's Canvas text (measured with the page's font, so a label's size may differ from SDL's
// by a pixel or so) and its decoded pictures. A page takes no shots: the script's `shot` fails
// with the reason, as the runner's does without its module.
class PageSimBackend : public engine::SdlBackend {
public:
    engine::ImageDecoder& images() override { return images_; }
    engine::FontRasterizer& fonts() override { return fonts_; }
    std::unique_ptr<engine::OffscreenShot> createOffscreen(int pixelsWide, int pixelsHigh, bool fastPng,
                                                           std::string* error) override;

private:
    engine::CanvasImageDecoder images_;
    engine::CanvasFontRasterizer fonts_;
};
