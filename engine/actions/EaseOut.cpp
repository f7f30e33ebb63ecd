/*
 * Raises progress to 1 / rate_, the inverse of EaseIn's curve: at rate 2, t = 0.25 gives 0.5.
 */
#include "engine/actions/EaseOut.h"

#include "engine/core/GameMath.h"

namespace engine {

RefPtr<EaseOut> EaseOut::create(RefPtr<ActionInterval> action, float rate) {
    if (!action) {
        return nullptr;
    }
    return RefPtr<EaseOut>::adopt(new EaseOut(std::move(action), rate));
}

float EaseOut::ease(float t) const {
    return math::pow(t, 1 / rate_);
}

}  // namespace engine
