#pragma once

#include <array>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"

namespace engine {

// The four corners of a textured quad as every renderer draws them: in drawing order (bottom left,
// bottom right, top left, top right of the quad), each in the node's local points and the texture
// pixel (y down) it shows, the atlas's rotation and the quad's flips applied.
struct QuadCorners {
    std::array<Vec2, 4> local;
    std::array<Vec2, 4> texturePixels;

    static QuadCorners of(const TexturedQuad& quad);
};

}  // namespace engine
