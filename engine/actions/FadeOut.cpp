/*
 * Sets opacity straight from 1 − t, without reading the node's earlier value.
 */
#include "engine/actions/FadeOut.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>::adopt(new FadeOut(duration));
}

void FadeOut::update(float t) {
    if (Node* node = target()) {
        // The clamp keeps eased progress outside 0 to 1 within the byte's range.
        node->setOpacity(static_cast<uint8_t>(std::clamp(255.0f * (1 - t), 0.0f, 255.0f)));
    }
}

}  // namespace engine
