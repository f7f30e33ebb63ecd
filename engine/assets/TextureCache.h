#pragma once

#include <map>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Textures by asset name, loaded through the director's file system and image decoder.
class TextureCache {
public:
    // The texture of `name` (relative to the asset root), loaded on first use. A missing or
    // unreadable file gives null and is reported once as missing.
    Texture* addImage(const std::string& name);
    // Registers an already made picture under `name` (replacing any texture of that name).
    Texture* addImage(const std::string& name, Image image);
    // Null when not loaded; never loads.
    Texture* textureForName(const std::string& name) const;

    // Dropping a texture from the cache does not free it while a sprite or frame still holds it.
    void removeTexture(Texture* texture);
    void removeTextureForName(const std::string& name);
    void removeAll();
    // Decodes every cached texture again (after the graphics context was lost); textures stay the
    // same objects, their generation changes.
    void reloadAll();

    std::size_t count() const { return textures_.size(); }

    // Reads `name` into `out`: pixels through the decoder when one is installed, else only the size
    // from a PNG header. False when the file is missing or not a picture.
    static bool loadImage(const std::string& name, Image& out);

private:
    std::map<std::string, RefPtr<Texture>> textures_;  // owning
};

}  // namespace engine
