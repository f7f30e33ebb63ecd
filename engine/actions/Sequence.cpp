/*
 * Runs a list of actions one by one as a single interval action. advance feeds time to the current
 * part and carries what is left over into the next, while update turns an eased fraction into a
 * time step and calls advance. Both rely on current_ and started_, which startWithTarget resets,
 * so a start must come first.
 */
#include "engine/actions/Sequence.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    double sum = 0;
    for (const auto& part : parts) {
        sum += part->duration();
    }
    return static_cast<float>(sum);
}

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> parts) {
    std::erase_if(parts, [](const auto& p) { return !p; });
    return parts;
}

}  // namespace

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> parts) {
    return create(std::vector<RefPtr<FiniteTimeAction>>(parts));
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> parts) {
    return RefPtr<Sequence>::adopt(new Sequence(withoutNulls(std::move(parts))));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> parts)
    : ActionInterval(totalDuration(parts)), parts_(std::move(parts)) {}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    started_ = false;
    reached_ = 0;
}

double Sequence::advance(double dt) {
    if (isDone()) {
        return dt;
    }
    double left = dt;
    while (current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        if (!started_) {
            // Started only when reached, so that the part finds the node as the earlier parts left
            // it.
            part->startWithTarget(target());
            started_ = true;
        }
        left = part->advance(left);
        // A negative result means the part is still running and has used up the whole step.
        if (left < 0) {
            return -1;
        }
        part->stop();
        ++current_;
        started_ = false;
    }
    setDone(true);
    return left;
}

void Sequence::update(float t) {
    // Driven by an easing: go forward to the eased point of the total time.
    const double to = static_cast<double>(t) * duration();
    // Time only moves forward; an easing that swings back changes nothing.
    if (to > reached_) {
        const double step = to - reached_;
        reached_ = to;
        if (t >= 1) {
            // The exact step could fall short through rounding, so the end is reached with an
            // oversized one.
            advance(std::numeric_limits<double>::max() / 4);
        } else {
            advance(step);
        }
    }
}

void Sequence::stop() {
    // A finished part was already stopped in advance, and one not yet reached has nothing to stop.
    if (current_ < parts_.size() && started_) {
        parts_[current_]->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine
