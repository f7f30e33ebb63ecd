/*
 * Sets the target's position outright, whatever t is, and does nothing without a target.
 */
#include "engine/actions/Place.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<Place> Place::create(Vec2 position) {
    return RefPtr<Place>::adopt(new Place(position));
}

void Place::update(float) {
    if (Node* node = target()) {
        node->setPosition(position_);
    }
}

}  // namespace engine
