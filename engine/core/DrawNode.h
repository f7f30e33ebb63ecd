#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"

namespace engine {

// Filled shapes in the node's own points, kept until cleared.
class DrawNode : public Node {
public:
    struct Polygon {
        std::vector<Vec2> vertices;  // convex, in order
        Color4F fill;
    };

    static RefPtr<DrawNode> create();
    const char* className() const override { return "DrawNode"; }

    // A border of width > 0 is drawn around the outside of the fill.
    void drawPolygon(const Vec2* vertices, size_t count, Color4F fill, float borderWidth, Color4F border);
    void drawDot(Vec2 centre, float radius, Color4F color);
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    void clear() { polygons_.clear(); }
    const std::vector<Polygon>& polygons() const { return polygons_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const override;

private:
    std::vector<Polygon> polygons_;
};

}  // namespace engine
