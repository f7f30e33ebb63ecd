/*
 * Drives a ProgressTimer's percentage from its value at the start to a fixed end; for a node of
 * another type both casts give null and nothing is set.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/core/ProgressTimer.h"

namespace engine {

RefPtr<ProgressTo> ProgressTo::create(float duration, float percent) {
    return RefPtr<ProgressTo>::adopt(new ProgressTo(duration, percent));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    start_ = timer ? timer->percentage() : 0;
    if (start_ >= 100) {
        start_ = 0;
    }
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target())) {
        // From 40 to 80, t = 0.5 sets 60.
        timer->setPercentage(start_ + (end_ - start_) * t);
    }
}

}  // namespace engine
