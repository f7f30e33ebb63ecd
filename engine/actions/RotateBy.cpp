/*
 * Sets rotation from the angle saved at the start plus delta_'s share.
 */
#include "engine/actions/RotateBy.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>::adopt(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(float t) {
    if (Node* node = target()) {
        // Unlike MoveBy, this overwrites any rotation set by other code since the last step.
        node->setRotation(start_ + delta_ * t);
    }
}

}  // namespace engine
