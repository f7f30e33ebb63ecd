/*
 * Works out one scale from design points to frame pixels, and from it the centred part of the
 * design that shows.
 */
#include "engine/core/View.h"

#include <algorithm>

namespace engine {

View* View::shared() {
    static View view;
    return &view;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = Size{width, height};
    policy_ = policy;
}

float View::scaleX() const {
    const Size d = designResolutionSize();
    if (d.width <= 0 || d.height <= 0) {
        return 1;
    }
    // NoBorder: one scale for both axes, the larger, so the design covers the frame.
    return std::max(frame_.width / d.width, frame_.height / d.height);
}

float View::scaleY() const {
    return scaleX();
}

// A 320x480 design in a 640x1136 frame scales by max(2, 2.367), so about 270.4x480 points show and
// visibleOrigin is about (24.8, 0).
Size View::visibleSize() const {
    const float s = scaleX();
    const Size d = designResolutionSize();
    return Size{std::min(d.width, frame_.width / s), std::min(d.height, frame_.height / s)};
}

Vec2 View::visibleOrigin() const {
    const Size d = designResolutionSize();
    const Size v = visibleSize();
    return Vec2{(d.width - v.width) / 2, (d.height - v.height) / 2};
}

}  // namespace engine
