#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Texture;

// One picture to draw: a region of a texture stretched over a rectangle in the node's own points,
// then placed by the node's world transform. Labels draw their rendered text the same way.
struct TexturedQuad {
    const Texture* texture = nullptr;  // not owned; valid for this call
    Rect pixels;                       // source region in texture pixels, origin at the top left
    bool rotated = false;              // the region is stored turned 90° clockwise in the atlas
    Rect quad;                         // destination in the node's local points
    bool flipX = false;
    bool flipY = false;
    Color3B color;  // multiplies the texels
    uint8_t opacity = 255;
};

// The drawing interface the engine walks the scene with; a backend (SDL, or none) implements it.
// Coordinates reaching the renderer are world points with the origin at the bottom left.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void drawQuad(const TexturedQuad& quad, const AffineTransform& world) = 0;

    // A filled convex polygon given in local points.
    virtual void fillPolygon(const Vec2* vertices, size_t count, const AffineTransform& world,
                             const Color4F& color) = 0;

    // A triangle fan around vertices[0], textured by the matching texture pixel coordinates
    // (radial progress bars).
    virtual void drawTexturedFan(const Texture* texture, const Vec2* vertices, const Vec2* texturePixels,
                                 size_t count, const AffineTransform& world, Color3B color,
                                 uint8_t opacity) = 0;

    // Takes `texture` ahead of its first draw (between frames), so that the frame that first shows
    // it does not pay for the upload. A renderer that keeps nothing of its own does nothing.
    virtual void prepare(const Texture& texture) { (void)texture; }
};

}  // namespace engine
