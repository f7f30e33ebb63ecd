#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/Image.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// A picture the renderer can draw. Its size is in pixels; its content size in points follows the
// director's content scale factor at the time of asking.
class Texture : public Ref {
public:
    // Frees the renderer's copy of a texture; given together with the handle.
    using HandleReleaser = void (*)(void* handle);

    // `name` is the cache key (the asset name the picture was loaded from, or a made-up one for
    // rendered text).
    static RefPtr<Texture> create(std::string name, Image image);
    // A texture of the asset file `name` whose size (pixels, from the file's header) is known now
    // and whose pixels are decoded through the director's decoder only when `decodedImage` is
    // first called, that is when a renderer first draws it.
    static RefPtr<Texture> createDeferred(std::string name, int pixelsWide, int pixelsHigh);
    ~Texture() override;

    const std::string& name() const { return name_; }
    int pixelsWide() const { return image_.width; }
    int pixelsHigh() const { return image_.height; }
    Size contentSize() const;
    // The picture as held now: a deferred texture's pixels are empty until its first draw.
    const Image& image() const { return image_; }
    // The picture with its pixels, decoding a deferred texture's file first (once; a file that no
    // longer decodes leaves the pixels empty and the texture draws nothing).
    const Image& decodedImage() const;
    bool decodePending() const { return decodePending_; }

    // Marks the texture as the picture of its asset file (the cache does this for what it loads
    // from files), so its pixels can be dropped and decoded again from the file when needed.
    void setFromFile(bool fromFile) { fromFile_ = fromFile; }
    bool fromFile() const { return fromFile_; }
    // Frees the pixels of a texture made from a file once a renderer holds its own copy; a later
    // `decodedImage` (another renderer, a lost context) decodes the file again. The size stays.
    // False, and nothing changes, for a picture made in memory.
    bool releasePixels() const;
    // Makes renderers upload the texture again without decoding it now (a lost context).
    void invalidate() { ++generation_; }

    // Swaps in new pixels (a reload after a lost graphics context, or a re-rendered label) and
    // bumps the generation so the renderer drops its stale copy.
    void setImage(Image image);
    std::uint64_t generation() const { return generation_; }

    // The renderer keeps its GPU copy here. The texture calls `releaser(handle)` when the handle is
    // replaced or the texture dies, so the renderer never leaks nor frees a copy in use.
    void* rendererHandle() const { return handle_; }
    std::uint64_t rendererHandleGeneration() const { return handleGeneration_; }
    void setRendererHandle(void* handle, HandleReleaser releaser);

private:
    Texture(std::string name, Image image);
    void releaseHandle();

    std::string name_;
    // Decoding on demand fills in what the texture always stood for, so it may happen through a
    // const reference (the renderer's).
    mutable Image image_;
    mutable bool decodePending_ = false;
    bool fromFile_ = false;
    std::uint64_t generation_ = 1;
    void* handle_ = nullptr;  // owned by the renderer, freed through releaser_
    HandleReleaser releaser_ = nullptr;
    std::uint64_t handleGeneration_ = 0;  // the generation the handle was made from
};

}  // namespace engine
