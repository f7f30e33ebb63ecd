/*
 * Wraps an interval action and passes on start, stop and reshaped progress; the wrapper keeps the
 * time, so the inner action is driven through update alone.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::ActionEase(RefPtr<ActionInterval> action)
    : ActionInterval(action ? action->duration() : 0), inner_(std::move(action)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) {
        inner_->startWithTarget(target);
    }
}

void ActionEase::update(float t) {
    if (inner_) {
        inner_->update(ease(t));
    }
}

void ActionEase::stop() {
    if (inner_) {
        inner_->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine
