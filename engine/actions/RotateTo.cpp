/*
 * Turns a node from the rotation it has at the start to a fixed angle; the start and the signed
 * turn are stored once, so update only interpolates.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>::adopt(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->rotation(), 360.0f);
    // From 350 to 10 this gives -340, which becomes +20 below.
    delta_ = std::fmod(end_ - start_, 360.0f);
    // The short way round.
    if (delta_ > 180) {
        delta_ -= 360;
    }
    if (delta_ < -180) {
        delta_ += 360;
    }
}

void RotateTo::update(float t) {
    if (Node* node = target()) {
        node->setRotation(start_ + delta_ * t);
    }
}

}  // namespace engine
