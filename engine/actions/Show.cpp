/*
 * Makes its target visible on update, whatever progress value it is given.
 */
#include "engine/actions/Show.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<Show> Show::create() {
    return RefPtr<Show>::adopt(new Show());
}

void Show::update(float) {
    if (Node* node = target()) {
        node->setVisible(true);
    }
}

}  // namespace engine
