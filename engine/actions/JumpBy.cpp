#include "engine/actions/JumpBy.h"

#include <cmath>
#include <cstdint>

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
    // fmod(x, 1) is x less its whole part, exactly; for 0 <= x < 2^23 that is one conversion each
    // way instead of a library call.
    const float x = t * static_cast<float>(jumps_);
    const float f =
        x >= 0 && x < 8388608.0f ? x - static_cast<float>(static_cast<int32_t>(x)) : std::fmod(x, 1.0f);
    const float lift = height_ * 4 * f * (1 - f);
    start_ += node->position() - previous_;
    previous_ = start_ + Vec2{delta_.x * t, delta_.y * t + lift};
    node->setPosition(previous_);
}

}  // namespace engine
