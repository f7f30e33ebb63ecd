#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Textures by asset name, loaded through the director's file system and image decoder.
class TextureCache {
public:
    // The largest side (pixels) of any picture unless the renderer says less: a picture claiming
    // more is refused from its header, before decoding asks for its memory (8192² RGBA is 256 MB).
    static constexpr int kDefaultMaxTextureSize = 8192;

    // The texture of `name` (relative to the asset root), loaded on first use. A missing,
    // unreadable, oversized or undecodable file gives null and is reported once as missing (with
    // the reason after the name, unless it is simply absent). A refused file is not read again
    // until removed; an absent one is looked for again next time.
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

    // The renderer's largest texture side in pixels (0: it has no limit); never above the default.
    void setMaxTextureSize(int pixels);
    int maxTextureSize() const { return maxTextureSize_; }

    // Reads `name` into `out`: the size from the PNG or JPEG header, checked against `maxSize`, then
    // the pixels through the decoder when one is installed. False when the file is missing (`why`
    // left empty) or refused (`why` says why).
    static bool loadImage(const std::string& name, Image& out, int maxSize, std::string& why);

private:
    std::map<std::string, RefPtr<Texture>> textures_;  // owning
    std::set<std::string> refused_;                    // names refused, until removed
    int maxTextureSize_ = kDefaultMaxTextureSize;
};

}  // namespace engine
