/*
 * Moves a node along a spline whose points are absolute positions. pointAt finds the segment for t
 * and blends the four points around it; update adds the shift gathered from outside moves. The
 * node's own starting position is not part of the curve, so the first update puts it on the path
 * wherever it stood.
 */
#include "engine/actions/CardinalSplineTo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

RefPtr<CardinalSplineTo> CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension) {
    return RefPtr<CardinalSplineTo>::adopt(new CardinalSplineTo(duration, std::move(points), tension));
}

Vec2 CardinalSplineTo::pointAt(const std::vector<Vec2>& points, float tension, float t) {
    if (points.empty()) {
        return {};
    }
    const int last = static_cast<int>(points.size()) - 1;
    if (last == 0) {
        return points[0];
    }
    // Segment p of `last`, and the progress lt within it.
    const float segment = 1.0f / static_cast<float>(last);
    int p;
    float lt;
    // The end is pinned to the last point: at lt = 1 only b3 is non-zero, and p2 clamps to
    // points[last].
    if (t >= 1) {
        p = last;
        lt = 1;
    } else {
        // With 5 points a segment is 0.25, so t = 0.6 gives p = 2 and lt = 0.4. A negative t stays
        // in segment 0.
        p = std::max(0, static_cast<int>(t / segment));
        lt = (t - segment * static_cast<float>(p)) / segment;
    }
    // Clamping repeats the first and last points where a neighbour is lacking.
    auto at = [&](int i) { return points[static_cast<size_t>(std::clamp(i, 0, last))]; };
    const Vec2 p0 = at(p - 1), p1 = at(p), p2 = at(p + 1), p3 = at(p + 2);
    // Hermite basis with tangents s·(p[i+1] − p[i−1]), s = (1 − tension) / 2.
    const float t2 = lt * lt;
    const float t3 = t2 * lt;
    // Tension 1 makes s zero, which leaves only p1 and p2 in the blend.
    const float s = (1 - tension) / 2;
    const float b1 = s * (-t3 + 2 * t2 - lt);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return Vec2{p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previous_ = target->position();
    accumulated_ = Vec2{};
}

void CardinalSplineTo::update(float t) {
    Node* node = target();
    if (!node || points_.empty()) {
        return;
    }
    // Moves made by other actions shift the whole curve, as with MoveBy.
    accumulated_ += node->position() - previous_;
    previous_ = pointAt(points_, tension_, t) + accumulated_;
    node->setPosition(previous_);
}

}  // namespace engine
