/*
 * Hides the target when updated, and does nothing without a target.
 */
#include "engine/actions/Hide.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>::adopt(new Hide());
}

void Hide::update(float) {
    if (Node* node = target()) {
        node->setVisible(false);
    }
}

}  // namespace engine
