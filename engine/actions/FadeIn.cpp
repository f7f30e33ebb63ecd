/*
 * Sets opacity straight from t, without reading the node's earlier value.
 */
#include "engine/actions/FadeIn.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>::adopt(new FadeIn(duration));
}

void FadeIn::update(float t) {
    if (Node* node = target()) {
        // Clamped before the cast, which truncates: t = 0.5 gives 127.
        node->setOpacity(static_cast<uint8_t>(std::clamp(255.0f * t, 0.0f, 255.0f)));
    }
}

}  // namespace engine
