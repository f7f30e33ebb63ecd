/*
 * Blends from the opacity read at the start to a fixed end value.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>::adopt(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->opacity();
}

void FadeTo::update(float t) {
    if (Node* node = target()) {
        // Done in float so that a falling fade works: 200 to 100 at t = 0.25 gives 175. Overshoot
        // is clamped below.
        const float value = start_ + (static_cast<float>(end_) - start_) * t;
        node->setOpacity(static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)));
    }
}

}  // namespace engine
