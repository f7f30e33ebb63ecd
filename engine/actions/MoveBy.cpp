#include "engine/actions/MoveBy.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 offset) {
    return RefPtr<MoveBy>::adopt(new MoveBy(duration, offset));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->position();
}

void MoveBy::update(float t) {
    Node* node = target();
    if (!node) {
        return;
    }
    // Whatever moved the node since our last step moves our path along with it.
    start_ += node->position() - previous_;
    previous_ = start_ + delta_ * t;
    node->setPosition(previous_);
}

}  // namespace engine
