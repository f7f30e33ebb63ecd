/*
 * Runs a set of actions side by side on one node and reports when the slowest has ended. Starting
 * resets a finished flag for each part; advance then moves the unfinished parts by the same time
 * step, and update turns a progress value into such a step, so both routes share one bookkeeping.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

float longest(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    float most = 0;
    for (const auto& part : parts) {
        most = std::max(most, part->duration());
    }
    return most;
}

}  // namespace

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<FiniteTimeAction>> parts) {
    return create(std::vector<RefPtr<FiniteTimeAction>>(parts));
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> parts) {
    std::erase_if(parts, [](const auto& p) { return !p; });
    return RefPtr<Spawn>::adopt(new Spawn(std::move(parts)));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> parts)
    : ActionInterval(longest(parts)), parts_(std::move(parts)) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    reached_ = 0;
    finished_.assign(parts_.size(), 0);
    for (const auto& part : parts_) {
        part->startWithTarget(target);
    }
}

double Spawn::advance(double dt) {
    if (isDone()) {
        return dt;
    }
    // The spawn ends with its last part; what that part leaves over is the spawn's.
    double leftover = std::numeric_limits<double>::max();
    bool all = true;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i]) {
            continue;
        }
        const double left = parts_[i]->advance(dt);
        if (left < 0) {
            all = false;
            continue;
        }
        finished_[i] = 1;
        parts_[i]->stop();
        // With dt 0.5, parts leaving 0.3 and 0.1 end the spawn with 0.1 left.
        leftover = std::min(leftover, left);
    }
    if (!all) {
        return -1;
    }
    setDone(true);
    return leftover == std::numeric_limits<double>::max() ? dt : leftover;
}

void Spawn::update(float t) {
    const double to = static_cast<double>(t) * duration();
    if (to > reached_) {
        const double step = to - reached_;
        reached_ = to;
        // At the end a huge step replaces the computed one, so rounding cannot leave a part just
        // short of its end.
        advance(t >= 1 ? std::numeric_limits<double>::max() / 4 : step);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < parts_.size(); ++i) {
        // Finished parts were already stopped in advance; the size check covers a stop before the
        // spawn was started.
        if (i < finished_.size() && !finished_[i]) {
            parts_[i]->stop();
        }
    }
    ActionInterval::stop();
}

}  // namespace engine
