/*
 * Keeps a picture, its pixel state and the renderer's handle in step. A deferred texture starts
 * with a size but no pixels; decodedImage fills them through TextureCache::loadImage, and
 * releasePixels returns a texture to that same pending state. setImage raises the generation,
 * while setRendererHandle records the generation its handle was made from, so comparing the two
 * shows a stale copy.
 */
#include "engine/assets/Texture.h"

#include "engine/assets/TextureCache.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"

namespace engine {

RefPtr<Texture> Texture::create(std::string name, Image image) {
    return RefPtr<Texture>::adopt(new Texture(std::move(name), std::move(image)));
}

RefPtr<Texture> Texture::createDeferred(std::string name, int pixelsWide, int pixelsHigh) {
    Image size;
    size.width = pixelsWide;
    size.height = pixelsHigh;
    RefPtr<Texture> texture = create(std::move(name), std::move(size));
    texture->decodePending_ = true;
    texture->fromFile_ = true;
    return texture;
}

Texture::Texture(std::string name, Image image) : name_(std::move(name)), image_(std::move(image)) {}

Texture::~Texture() {
    releaseHandle();
}

Size Texture::contentSize() const {
    const float factor = Director::instance()->contentScaleFactor();
    return Size(static_cast<float>(image_.width), static_cast<float>(image_.height)) / factor;
}

const Image& Texture::decodedImage() const {
    if (decodePending_) {
        // Cleared before the attempt, so a failed decode is not tried again at every draw.
        decodePending_ = false;
        Image decoded;
        std::string why;
        TextureCache& cache = Director::instance()->textureCache();
        if (TextureCache::loadImage(name_, decoded, cache.maxTextureSize(), why) && decoded.hasPixels()) {
            image_ = std::move(decoded);
        } else {
            // Its header was read when it was loaded; only the pixels failed. It draws nothing.
            Director::instance()->diagnostics().reportMissing(why.empty() ? name_ : name_ + ": " + why);
        }
    }
    return image_;
}

bool Texture::releasePixels() const {
    if (!fromFile_ || decodePending_ || image_.pixels.empty()) {
        return false;
    }
    // Swapping with an empty temporary gives the memory back, which clear() need not do; width and
    // height stay for contentSize.
    std::vector<std::uint8_t>().swap(image_.pixels);
    decodePending_ = true;
    return true;
}

void Texture::setImage(Image image) {
    decodePending_ = false;
    image_ = std::move(image);
    ++generation_;
}

void Texture::setRendererHandle(void* handle, HandleReleaser releaser) {
    // Setting the same handle again must not release it; only its releaser and generation are
    // renewed.
    if (handle != handle_) {
        releaseHandle();
    }
    handle_ = handle;
    releaser_ = releaser;
    handleGeneration_ = generation_;
}

void Texture::releaseHandle() {
    if (handle_ && releaser_) {
        releaser_(handle_);
    }
    handle_ = nullptr;
    releaser_ = nullptr;
    handleGeneration_ = 0;
}

}  // namespace engine
