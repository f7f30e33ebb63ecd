/*
 * Plugs one SDL picture decoder and one text rasterizer into the Director and unplugs them when
 * their owner is destroyed.
 */
#include "engine/backend/sdl/SdlServices.h"

#include "engine/core/Director.h"

namespace engine {

SdlServices::~SdlServices() {
    Director* director = Director::instance();
    // A slot is cleared only while it still points here, so a service installed later stays.
    if (director->imageDecoder() == &images_) {
        director->setImageDecoder(nullptr);
    }
    if (director->fontRasterizer() == &fonts_) {
        director->setFontRasterizer(nullptr);
    }
}

std::unique_ptr<SdlServices> installSdlServices() {
    auto services = std::make_unique<SdlServices>();
    Director* director = Director::instance();
    director->setImageDecoder(&services->images());
    director->setFontRasterizer(&services->fonts());
    return services;
}

}  // namespace engine
