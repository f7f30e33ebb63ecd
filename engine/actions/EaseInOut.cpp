/*
 * Joins two power curves at the midpoint, the second mirroring the first: at rate 2, t = 0.25
 * gives 0.125 and 0.75 gives 0.875.
 */
#include "engine/actions/EaseInOut.h"

#include "engine/core/GameMath.h"

namespace engine {

RefPtr<EaseInOut> EaseInOut::create(RefPtr<ActionInterval> action, float rate) {
    if (!action) {
        return nullptr;
    }
    return RefPtr<EaseInOut>::adopt(new EaseInOut(std::move(action), rate));
}

float EaseInOut::ease(float t) const {
    const float u = t * 2;
    if (u < 1) {
        return 0.5f * math::pow(u, rate_);
    }
    return 1.0f - 0.5f * math::pow(2 - u, rate_);
}

}  // namespace engine
