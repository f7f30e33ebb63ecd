#include "engine/assets/Texture.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<Texture> Texture::create(std::string name, Image image) {
    return RefPtr<Texture>::adopt(new Texture(std::move(name), std::move(image)));
}

Texture::Texture(std::string name, Image image) : name_(std::move(name)), image_(std::move(image)) {}

Texture::~Texture() {
    releaseHandle();
}

Size Texture::contentSize() const {
    const float factor = Director::instance()->contentScaleFactor();
    return Size(static_cast<float>(image_.width), static_cast<float>(image_.height)) / factor;
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    ++generation_;
}

void Texture::setRendererHandle(void* handle, HandleReleaser releaser) {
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
