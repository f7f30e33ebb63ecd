#pragma once

#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// One picture inside a texture (a whole file or a region of an atlas). All measures are in pixels
// as the atlas tool wrote them; the *InPoints helpers divide by the content scale factor.
class SpriteFrame : public Ref {
public:
    // `rect` is the region in the texture; when `rotated`, the region is stored turned 90° clockwise,
    // so `rect` is the unrotated size (width and height as drawn) placed at its origin.
    // `offset` is the trimmed picture's centre relative to the untrimmed one (y up);
    // `originalSize` is the untrimmed size.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, Rect rect, bool rotated, Vec2 offset,
                                      Size originalSize, std::string name = {});
    // The whole texture as one frame.
    static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    const std::string& name() const { return name_; }

    Rect rectInPoints() const;
    Vec2 offsetInPoints() const;
    Size originalSizeInPoints() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture> texture_;  // owning: a frame keeps its texture alive after the cache drops it
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
