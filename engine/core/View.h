#pragma once

#include "engine/core/Geometry.h"

namespace engine {

enum class ResolutionPolicy { NoBorder };

// The device surface and the design resolution it shows. NoBorder scales the design evenly until
// it covers the frame; what spills over is cut, so the visible part may be smaller than the design.
class View {
public:
    static View* shared();

    void setFrameSize(float width, float height) { frame_ = Size{width, height}; }
    Size frameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return design_.width > 0 ? design_ : frame_; }
    // Frame pixels per design point.
    float scaleX() const;
    float scaleY() const;
    Size visibleSize() const;
    Vec2 visibleOrigin() const;

private:
    Size frame_{640, 1136};
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
};

}  // namespace engine
