/*
 * Eases with a cubic that dips below zero first; a null action gives null.
 */
#include "engine/actions/EaseBackIn.h"

#include <cmath>

namespace engine {

RefPtr<EaseBackIn> EaseBackIn::create(RefPtr<ActionInterval> action) {
    if (!action) {
        return nullptr;
    }
    return RefPtr<EaseBackIn>::adopt(new EaseBackIn(std::move(action)));
}

float EaseBackIn::ease(float t) const {
    // At t = 0.5 this is 0.25 · (1.35079 − 1.70158), about −0.088.
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

}  // namespace engine
