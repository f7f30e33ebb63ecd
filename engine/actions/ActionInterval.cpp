/*
 * Turns frame time into progress and reports how much of the step was left over.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::advance(double dt) {
    if (isDone()) {
        return dt;
    }
    elapsed_ += dt;
    const double d = duration();
    if (elapsed_ >= d - kEndTolerance) {
        update(1);
        setDone(true);
        // With a duration of 0.5 s, an elapsed 0.52 returns 0.02; -1 below means still running.
        return std::max(0.0, elapsed_ - d);
    }
    update(static_cast<float>(elapsed_ / d));
    return -1;
}

}  // namespace engine
