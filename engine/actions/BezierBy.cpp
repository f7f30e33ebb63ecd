/*
 * Evaluates the curve as an offset for progress t and adds it to a start that shifts with outside
 * moves, so startWithTarget has to run before update.
 */
#include "engine/actions/BezierBy.h"

#include "engine/core/Node.h"

namespace engine {

namespace {

// At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so 0, 0, 100, 100 gives 50.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

RefPtr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
    return RefPtr<BezierBy>::adopt(new BezierBy(duration, config));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->position();
}

void BezierBy::update(float t) {
    Node* node = target();
    if (!node) {
        return;
    }
    const Vec2 at{bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t),
                  bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t)};
    // A move made by other code since our last setPosition carries the whole curve along.
    start_ += node->position() - previous_;
    previous_ = start_ + at;
    node->setPosition(previous_);
}

}  // namespace engine
