/*
 * Fades a node's colour, channel by channel, from the value read at the start to a fixed end
 * colour.
 */
#include "engine/actions/TintTo.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

namespace {

uint8_t mix(uint8_t from, uint8_t to, float t) {
    // Progress outside 0 to 1 could leave the byte range: 200 to 250 at 1.2 gives 260, held to
    // 255. The cast drops fractions.
    return static_cast<uint8_t>(std::clamp(from + (static_cast<float>(to) - from) * t, 0.0f, 255.0f));
}

}  // namespace

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return RefPtr<TintTo>::adopt(new TintTo(duration, Color3B{r, g, b}));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->color();
}

void TintTo::update(float t) {
    if (Node* node = target()) {
        node->setColor(Color3B{mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)});
    }
}

}  // namespace engine
