#include "engine/assets/TextureCache.h"

#include <algorithm>

#include "engine/assets/ImageDecoder.h"
#include "engine/assets/ImageHeader.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

namespace engine {

bool TextureCache::loadImage(const std::string& name, Image& out, int maxSize, std::string& why) {
    Director* director = Director::instance();
    const FileSystem& files = director->fileSystem();
    if (files.leadsOutside(name)) {
        why = "leads outside the asset folder";
        return false;
    }
    std::string bytes;
    if (!files.readFile(name, bytes)) {
        return false;  // simply missing: the name alone says it
    }
    ImageHeader header;
    if (!ImageHeader::read(bytes, header)) {
        why = "not a PNG or JPEG picture";
        return false;
    }
    if (header.width > maxSize || header.height > maxSize) {
        why = std::to_string(header.width) + "x" + std::to_string(header.height) +
              " pixels is larger than the largest texture (" + std::to_string(maxSize) + " on a side)";
        return false;
    }
    Image image;
    if (ImageDecoder* decoder = director->imageDecoder()) {
        std::string failure;
        if (!decoder->decode(bytes, image, failure)) {
            why = "cannot be decoded (" + failure + ")";
            return false;
        }
        if (image.width != header.width || image.height != header.height) {
            why = "decodes to another size than its header gives";
            return false;
        }
    } else {
        // Sizes (and with them layout and hit boxes) are right even where no decoder is installed.
        image.width = header.width;
        image.height = header.height;
    }
    out = std::move(image);
    return true;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (const auto it = textures_.find(name); it != textures_.end()) {
        return it->second.get();
    }
    if (refused_.count(name)) {
        // Said once already; a scene that asks again gets the same answer without another decode.
        return nullptr;
    }
    Image image;
    std::string why;
    if (name.empty() || !loadImage(name, image, maxTextureSize_, why)) {
        if (!why.empty()) {
            refused_.insert(name);
        }
        Director::instance()->diagnostics().reportMissing(why.empty() ? name : name + ": " + why);
        return nullptr;
    }
    return addImage(name, std::move(image));
}

void TextureCache::setMaxTextureSize(int pixels) {
    maxTextureSize_ = pixels > 0 ? std::min(pixels, kDefaultMaxTextureSize) : kDefaultMaxTextureSize;
}

Texture* TextureCache::addImage(const std::string& name, Image image) {
    auto& slot = textures_[name];
    slot = Texture::create(name, std::move(image));
    return slot.get();
}

Texture* TextureCache::textureForName(const std::string& name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForName(const std::string& name) {
    textures_.erase(name);
    refused_.erase(name);
}

void TextureCache::removeAll() {
    textures_.clear();
    refused_.clear();
}

void TextureCache::reloadAll() {
    for (auto& [name, texture] : textures_) {
        Image image;
        // Pictures that were made in memory have no file; they keep their pixels and only get a new
        // generation, which is all a renderer needs to upload them again.
        std::string why;
        if (!loadImage(name, image, maxTextureSize_, why)) {
            image = texture->image();
        }
        texture->setImage(std::move(image));
    }
}

}  // namespace engine
