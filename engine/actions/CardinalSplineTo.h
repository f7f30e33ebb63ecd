#pragma once

#include <vector>
#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace engine {

// A cardinal spline through the points in order, the time shared equally among the segments.
// Tension 0 is a Catmull–Rom curve, 1 straight segments eased at each point. Combines with other
// moves.
class CardinalSplineTo : public ActionInterval {
public:
    static RefPtr<CardinalSplineTo> create(float duration, std::vector<Vec2> points, float tension);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The curve's point at progress t of the whole path.
    static Vec2 pointAt(const std::vector<Vec2>& points, float tension, float t);

private:
    CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
        : ActionInterval(duration), points_(std::move(points)), tension_(tension) {}

    std::vector<Vec2> points_;
    float tension_;
    Vec2 previous_;
    Vec2 accumulated_;
};

}  // namespace engine
