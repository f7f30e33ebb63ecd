/*
 * Toggles visibility by where t falls within equal slices and puts the saved state back on stop.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

RefPtr<Blink> Blink::create(float duration, int blinks) {
    // A count below 1 becomes 1, so the slice division never meets zero.
    return RefPtr<Blink>::adopt(new Blink(duration, blinks > 0 ? blinks : 1));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
    Node* node = target();
    if (!node) {
        return;
    }
    // With 4 blinks a slice is 0.25: t = 0.3 leaves 0.05, hidden; t = 0.45 leaves 0.2, shown.
    const float slice = 1.0f / static_cast<float>(blinks_);
    node->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    if (Node* node = target()) {
        node->setVisible(wasVisible_);
    }
    ActionInterval::stop();
}

}  // namespace engine
