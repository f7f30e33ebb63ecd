/*
 * Reuses MoveBy by working out the offset to a fixed point at the start.
 */
#include "engine/actions/MoveTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>::adopt(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // From (10, 0) to (50, 0) the offset is (40, 0); outside moves still shift the finish.
    setDelta(end_ - target->position());
}

}  // namespace engine
