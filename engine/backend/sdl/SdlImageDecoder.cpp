#include "engine/backend/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <iostream>

#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"

namespace engine {

// IMG_Quit is left to process exit: it is not counted, and another decoder may still be in use.
SdlImageDecoder::SdlImageDecoder() {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// Background decodes of the texture cache run on this object: none may outlive it.
SdlImageDecoder::~SdlImageDecoder() {
    Director::instance()->textureCache().waitForBackgroundDecodes();
}

bool SdlImageDecoder::decode(const std::string& path, Image& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        std::cerr << "images: cannot decode " << path << " (" << IMG_GetError() << ")\n";
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        std::cerr << "images: cannot convert " << path << " (" << SDL_GetError() << ")\n";
        return false;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    image.pixels.resize(row * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.pixels.data() + row * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out = std::move(image);
    return true;
}

}  // namespace engine
