/*
 * Eases with a cubic that passes 1 before settling on it; a null action gives null.
 */
#include "engine/actions/EaseBackOut.h"

#include <cmath>

namespace engine {

RefPtr<EaseBackOut> EaseBackOut::create(RefPtr<ActionInterval> action) {
    if (!action) {
        return nullptr;
    }
    return RefPtr<EaseBackOut>::adopt(new EaseBackOut(std::move(action)));
}

float EaseBackOut::ease(float t) const {
    const float u = t - 1;
    // At t = 0.5, u = −0.5 and the result is about 1.088; at t = 1, u = 0 leaves exactly 1.
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}

}  // namespace engine
