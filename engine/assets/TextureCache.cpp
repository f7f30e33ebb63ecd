#include "engine/assets/TextureCache.h"
#include <chrono>

#include "engine/assets/ImageDecoder.h"
#include "engine/assets/ImageHeader.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

namespace engine {

bool TextureCache::loadImage(const std::string& name, Image& out) {
    Director* director = Director::instance();
    const FileSystem& files = director->fileSystem();
    if (ImageDecoder* decoder = director->imageDecoder()) {
        return files.exists(name) && decoder->decode(files.fullPath(name), out);
    }
    // Without a decoder the size alone keeps layout and hit boxes right.
    out.pixels.clear();
    return files.exists(name) && ImageHeader::readFileSize(files.fullPath(name), out.width, out.height);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (const auto it = textures_.find(name); it != textures_.end()) {
        return it->second.get();
    }
    Director* director = Director::instance();
    Image image;
    bool loaded = false;
    if (const auto pending = decoding_.find(name); pending != decoding_.end()) {
        image = pending->second.get();
        decoding_.erase(pending);
        loaded = image.hasPixels();
    } else if (decodeOnFirstDraw_ && director->imageDecoder() && !name.empty()) {
        const FileSystem& files = director->fileSystem();
        int width = 0;
        int height = 0;
        if (files.exists(name) && ImageHeader::readFileSize(files.fullPath(name), width, height)) {
            auto& slot = textures_[name];
            slot = Texture::createDeferred(name, width, height);
            return slot.get();
        }
    } else {
        loaded = !name.empty() && loadImage(name, image);
    }
    if (!loaded) {
        director->diagnostics().reportMissing(name);
        return nullptr;
    }
    Texture* texture = addImage(name, std::move(image));
    texture->setFromFile(true);
    return texture;
}

void TextureCache::preload(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        addImage(name);
    }
}

void TextureCache::preloadInBackground(const std::vector<std::string>& names) {
    Director* director = Director::instance();
    ImageDecoder* decoder = director->imageDecoder();
    if (!decoder || decodeOnFirstDraw_) {
        preload(names);
        return;
    }
    const FileSystem& files = director->fileSystem();
    for (const std::string& name : names) {
        if (textures_.count(name) != 0 || decoding_.count(name) != 0) {
            continue;
        }
        if (name.empty() || !files.exists(name)) {
            director->diagnostics().reportMissing(name);
            continue;
        }
        // The decoder waits for these workers before it goes (waitForBackgroundDecodes); a failed
        // decode gives an empty picture, reported as missing when it is taken.
        decoding_[name] = std::async(std::launch::async, [decoder, path = files.fullPath(name)] {
            Image image;
            decoder->decode(path, image);
            return image;
        });
    }
}

std::size_t TextureCache::removeUnusedTextures() {
    std::size_t dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it = textures_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

std::size_t TextureCache::decodingInBackground() const {
    std::size_t running = 0;
    for (const auto& [name, result] : decoding_) {
        if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++running;
        }
    }
    return running;
}

void TextureCache::waitForBackgroundDecodes() const {
    for (const auto& [name, result] : decoding_) {
        result.wait();
    }
}

std::size_t TextureCache::pixelBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, texture] : textures_) {
        bytes += texture->image().pixels.size();
    }
    return bytes;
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
}

void TextureCache::removeAll() {
    textures_.clear();
    // Waits for any worker still decoding: its result is no longer wanted.
    decoding_.clear();
}

void TextureCache::reloadAll() {
    for (auto& [name, texture] : textures_) {
        if (texture->decodePending()) {
            texture->invalidate();  // decoded again when it is next drawn
            continue;
        }
        Image image;
        // Pictures that were made in memory have no file; they keep their pixels and only get a new
        // generation, which is all a renderer needs to upload them again.
        if (!loadImage(name, image)) {
            image = texture->image();
        }
        texture->setImage(std::move(image));
    }
}

}  // namespace engine
