/*
 * Raises progress to rate_: at rate 2, t = 0.5 gives 0.25, a slow start.
 */
#include "engine/actions/EaseIn.h"

#include "engine/core/GameMath.h"

namespace engine {

RefPtr<EaseIn> EaseIn::create(RefPtr<ActionInterval> action, float rate) {
    if (!action) {
        return nullptr;
    }
    return RefPtr<EaseIn>::adopt(new EaseIn(std::move(action), rate));
}

float EaseIn::ease(float t) const {
    return math::pow(t, rate_);
}

}  // namespace engine
