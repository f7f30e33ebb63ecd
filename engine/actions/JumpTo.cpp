/*
 * Reuses JumpBy by working out the offset to a fixed point at the start.
 */
#include "engine/actions/JumpTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return RefPtr<JumpTo>::adopt(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Replaces the zero offset given at construction; each start measures afresh from the node's
    // position.
    setDelta(end_ - target->position());
}

}  // namespace engine
