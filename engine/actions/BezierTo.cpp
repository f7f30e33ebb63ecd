/*
 * Turns a curve given in absolute points into the offsets that BezierBy plays.
 */
#include "engine/actions/BezierTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    return RefPtr<BezierTo>::adopt(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 from = target->position();
    // Worked out from absolute_ at each start, so a second run from elsewhere still aims at the
    // same points.
    setConfig(BezierConfig{absolute_.controlPoint1 - from, absolute_.controlPoint2 - from,
                           absolute_.endPosition - from});
}

}  // namespace engine
