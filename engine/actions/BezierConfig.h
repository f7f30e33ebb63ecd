#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// A cubic Bézier from the start point through two control points to an end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

}  // namespace engine
