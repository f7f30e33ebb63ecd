/*
 * Takes the target off its parent with cleanup, and does nothing without a target.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<RemoveSelf> RemoveSelf::create() {
    return RefPtr<RemoveSelf>::adopt(new RemoveSelf());
}

void RemoveSelf::update(float) {
    if (Node* node = target()) {
        node->removeFromParentAndCleanup(true);
    }
}

}  // namespace engine
