#include "engine/core/QuadCorners.h"

#include <utility>

namespace engine {

QuadCorners QuadCorners::of(const TexturedQuad& quad) {
    QuadCorners corners;
    const Rect& q = quad.quad;
    corners.local = {Vec2{q.minX(), q.minY()}, Vec2{q.maxX(), q.minY()}, Vec2{q.minX(), q.maxY()},
                     Vec2{q.maxX(), q.maxY()}};
    const Rect& p = quad.pixels;
    std::array<Vec2, 4>& uv = corners.texturePixels;
    if (!quad.rotated) {
        uv = {Vec2{p.minX(), p.maxY()}, Vec2{p.maxX(), p.maxY()}, Vec2{p.minX(), p.minY()},
              Vec2{p.maxX(), p.minY()}};
    } else {
        // Stored turned clockwise: the picture's left edge runs along the region's top, its top
        // edge down the region's right side. The region is height × width of the picture.
        const float left = p.minX();
        const float right = p.minX() + p.size.height;
        const float top = p.minY();
        const float bottom = p.minY() + p.size.width;
        uv = {Vec2{left, top}, Vec2{left, bottom}, Vec2{right, top}, Vec2{right, bottom}};
    }
    if (quad.flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (quad.flipY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    return corners;
}

}  // namespace engine
