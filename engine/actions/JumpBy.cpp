#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 offset, float height, int jumps) {
    return RefPtr<JumpBy>::adopt(new JumpBy(duration, offset, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->position();
}

void JumpBy::update(float t) {
    Node* node = target();
    if (!node) {
        return;
    }
    // Each hop is a parabola over its share of the time: 4·h·f·(1 − f) for f in [0, 1).
    const float f = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float lift = height_ * 4 * f * (1 - f);
    start_ += node->position() - previous_;
    previous_ = start_ + Vec2{delta_.x * t, delta_.y * t + lift};
    node->setPosition(previous_);
}

}  // namespace engine
