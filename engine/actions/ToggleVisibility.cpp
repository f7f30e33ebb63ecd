/*
 * Flips its target's visibility on each update, so a second update would undo the first.
 */
#include "engine/actions/ToggleVisibility.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<ToggleVisibility> ToggleVisibility::create() {
    return RefPtr<ToggleVisibility>::adopt(new ToggleVisibility());
}

void ToggleVisibility::update(float) {
    if (Node* node = target()) {
        node->setVisible(!node->isVisible());
    }
}

}  // namespace engine
