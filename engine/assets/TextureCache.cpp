#include "engine/assets/TextureCache.h"

#include "engine/assets/ImageDecoder.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

namespace engine {

namespace {

// Width and height from a PNG's IHDR chunk, so that sizes (and with them layout and hit boxes) are
// right even where no decoder is installed.
bool readPngSize(const std::string& bytes, Image& out) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16) {
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.clear();
    return true;
}

}  // namespace

bool TextureCache::loadImage(const std::string& name, Image& out) {
    Director* director = Director::instance();
    const FileSystem& files = director->fileSystem();
    if (ImageDecoder* decoder = director->imageDecoder()) {
        return files.exists(name) && decoder->decode(files.fullPath(name), out);
    }
    std::string bytes;
    return files.readFile(name, bytes) && readPngSize(bytes, out);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (const auto it = textures_.find(name); it != textures_.end()) {
        return it->second.get();
    }
    Image image;
    if (name.empty() || !loadImage(name, image)) {
        Director::instance()->diagnostics().reportMissing(name);
        return nullptr;
    }
    return addImage(name, std::move(image));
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
}

void TextureCache::reloadAll() {
    for (auto& [name, texture] : textures_) {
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
