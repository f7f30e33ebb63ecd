#pragma once

#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/DecodeWorker.h"
#include "engine/assets/Texture.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Renderer;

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

    // Loads `names` now, as a scene's build step does for the pictures its first frames show, so
    // that no frame decodes one. Names already cached are skipped; missing ones are reported.
    void preload(const std::vector<std::string>& names);
    // Queues `names` for decoding on the cache's worker thread and returns at once: `addImage` of such a name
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

    // Moves one picture whose background decode has finished into the cache and hands it to
    // `renderer` (Renderer::prepare), for a host between frames: the frame that first shows it
    // then neither waits for the decode nor uploads it. False when none is ready.
    bool prepareDecoded(Renderer& renderer);
    // Background decodes not finished yet (a host or benchmark may idle until none is left).
    std::size_t decodingInBackground() const;
    // Blocks until every background decode has finished; their results stay for `addImage`. A
    // decoder calls this before it goes, since the workers use it.
    void waitForBackgroundDecodes() const;

    std::size_t count() const { return textures_.size(); }
    // Bytes of decoded pixels (width * height * 4) the cached textures hold.
    std::size_t pixelBytes() const;

    // The renderer's largest texture side in pixels (0: it has no limit); never above the default.
    void setMaxTextureSize(int pixels);
    int maxTextureSize() const { return maxTextureSize_; }

    // Reads `name` into `out`: the size from the PNG or JPEG header, checked against `maxSize`, then
    // the pixels through the decoder when one is installed. False when the file is missing (`why`
    // left empty) or refused (`why` says why). Safe on a worker thread.
    static bool loadImage(const std::string& name, Image& out, int maxSize, std::string& why);
    // The first step of loadImage alone: the size from the file's header, checked the same way,
    // reading only the header.
    static bool loadImageSize(const std::string& name, int& width, int& height, int maxSize,
                              std::string& why);

private:
    // Reports a load that failed (once per refused name) and remembers a refusal.
    void reportFailure(const std::string& name, const std::string& why);

    std::map<std::string, RefPtr<Texture>> textures_;  // owning
    std::set<std::string> refused_;                    // names refused, until removed
    int maxTextureSize_ = kDefaultMaxTextureSize;
    // Decodes under way on worker threads; each result is taken by the first `addImage` of its name.
    std::map<std::string, std::future<Image>> decoding_;
    bool decodeOnFirstDraw_ = false;
    DecodeWorker worker_;
};

}  // namespace engine
