#pragma once

#include <future>
#include <map>
#include <string>
#include <vector>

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

    // Loads `names` now, as a scene's build step does for the pictures its first frames show, so
    // that no frame decodes one. Names already cached are skipped; missing ones are reported.
    void preload(const std::vector<std::string>& names);
    // Starts decoding `names` on worker threads and returns at once: `addImage` of such a name
    // takes the decoded pixels (waiting only if the worker is not done yet). For pictures needed
    // seconds from now, such as the next stage's background. Without a decoder, or while decoding
    // is deferred to the first draw, this is `preload`.
    void preloadInBackground(const std::vector<std::string>& names);

    // When on, `addImage` reads only a file's size from its header and its pixels are decoded at
    // the texture's first draw (`Texture::decodedImage`): for the runner, which draws only for
    // screenshots. Off by default.
    void setDecodeOnFirstDraw(bool on) { decodeOnFirstDraw_ = on; }
    bool decodeOnFirstDraw() const { return decodeOnFirstDraw_; }

    // Drops every texture that only the cache still holds (a stage's background after the stage,
    // a closed screen's pictures); returns how many were dropped.
    std::size_t removeUnusedTextures();

    // Background decodes not finished yet (a host or benchmark may idle until none is left).
    std::size_t decodingInBackground() const;
    // Blocks until every background decode has finished; their results stay for `addImage`. A
    // decoder calls this before it goes, since the workers use it.
    void waitForBackgroundDecodes() const;

    std::size_t count() const { return textures_.size(); }
    // Bytes of decoded pixels (width * height * 4) the cached textures hold.
    std::size_t pixelBytes() const;

    // Reads `name` into `out`: pixels through the decoder when one is installed, else only the size
    // from a PNG header. False when the file is missing or not a picture.
    static bool loadImage(const std::string& name, Image& out);

private:
    std::map<std::string, RefPtr<Texture>> textures_;  // owning
    // Decodes under way on worker threads; each result is taken by the first `addImage` of its name.
    std::map<std::string, std::future<Image>> decoding_;
    bool decodeOnFirstDraw_ = false;
};

}  // namespace engine
