/*
 * Keeps a list of filled polygons and replays it to the renderer in the order added. Dots and
 * segments become polygons as they are added, so fillPolygon is the only renderer call needed.
 * Drawing leaves the list as it is.
 */
#include "engine/core/DrawNode.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameMath.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// Enough sides that a dot of the game's sizes looks round.
constexpr int kDotSides = 24;

}  // namespace

RefPtr<DrawNode> DrawNode::create() {
    auto node = RefPtr<DrawNode>::adopt(new DrawNode());
    return node->init() ? node : nullptr;
}

void DrawNode::drawPolygon(const Vec2* vertices, size_t count, Color4F fill, float borderWidth,
                           Color4F border) {
    if (!vertices || count < 3) {
        return;
    }
    polygons_.push_back(Polygon{std::vector<Vec2>(vertices, vertices + count), fill});
    if (borderWidth > 0) {
        for (size_t i = 0; i < count; ++i) {
            // Added after the fill, so the border lies over it, half its width on each side of the
            // edge. The modulo closes the outline.
            drawSegment(vertices[i], vertices[(i + 1) % count], borderWidth / 2, border);
        }
    }
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4F color) {
    Polygon dot{{}, color};
    for (int i = 0; i < kDotSides; ++i) {
        const double angle = 2 * std::numbers::pi * i / kDotSides;
        dot.vertices.push_back(centre + Vec2{static_cast<float>(math::cos(angle)) * radius,
                                             static_cast<float>(math::sin(angle)) * radius});
    }
    polygons_.push_back(std::move(dot));
}

// From (0, 0) to (10, 0) with radius 2, side is (0, 2) and the corners are (0, -2), (10, -2), (10,
// 2), (0, 2): the ends are flat.
void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    const Vec2 along = (to - from).normalized();
    const Vec2 side = Vec2{-along.y, along.x} * radius;
    polygons_.push_back(Polygon{{from - side, to - side, to + side, from + side}, color});
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const {
    for (const Polygon& polygon : polygons_) {
        Color4F color = polygon.fill;
        // Scales a copy, so opacity does not build up over frames; alpha 0.5 at opacity 51 gives
        // 0.1.
        color.a *= opacity / 255.f;
        renderer.fillPolygon(polygon.vertices.data(), polygon.vertices.size(), world, color);
    }
}

}  // namespace engine
