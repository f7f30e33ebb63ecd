/*
 * Keeps timers in scheduling order and, on each update, adds the frame time to those whose target
 * is not paused and calls the ones that are due. Each timer holds a reference to its target, so a
 * scheduled node stays alive until its timers are dropped. Removal only sets a flag while update
 * is running, and purgeRemoved erases the flagged timers once the loop has ended.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

namespace {

// Slack in seconds, so that rounding in the summed frame times does not push a call to the next
// frame.
constexpr double kTolerance = 1e-6;

}  // namespace

struct Scheduler::Timer {
    RefPtr<Node> target;
    std::string key;
    std::function<void(float)> fn;
    double interval = 0;
    double delay = 0;
    bool waitingForDelay = false;
    bool forever = true;
    unsigned callsLeft = 0;
    double elapsed = 0;
    bool fresh = true;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

const std::string& Scheduler::updateKey() {
    // The leading control byte keeps this key apart from a plain "update" key.
    static const std::string key("\x01update");
    return key;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay) {
    if (!target || !fn) {
        return;
    }
    // A match keeps its callback, elapsed time and remaining calls, and the new `fn` is discarded.
    // A timer flagged during an update no longer matches, so its key can be scheduled afresh at
    // once.
    for (auto& timer : timers_) {
        if (!timer->removed && timer->target.get() == target && timer->key == key) {
            timer->interval = std::max(0.0f, interval);
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->target = RefPtr<Node>(target);
    timer->key = key;
    timer->fn = std::move(fn);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->waitingForDelay = delay > 0;
    timer->forever = repeat == kRepeatForever;
    // A repeat of 2 gives 3 calls. The one value for which adding 1 would wrap to 0 is
    // kRepeatForever, handled apart.
    timer->callsLeft = timer->forever ? 0 : repeat + 1;
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) {
        return;
    }
    // A plain pointer is enough here, since the timer's own reference keeps the node alive.
    Node* raw = target;
    schedule(
        target, updateKey(), [raw](float dt) { raw->update(dt); }, 0, kRepeatForever, 0);
}

void Scheduler::unscheduleUpdate(Node* target) {
    unschedule(target, updateKey());
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& timer : timers_) {
        if (!timer->removed && timer->target.get() == target && timer->key == key) {
            timer->removed = true;
        }
    }
    purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& timer : timers_) {
        if (timer->target.get() == target) {
            timer->removed = true;
        }
    }
    purgeRemoved();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return !t->removed && t->target.get() == target && t->key == key;
    });
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_) {
        timer->removed = true;
    }
    purgeRemoved();
}

void Scheduler::update(float dt) {
    updating_ = true;
    for (auto& timer : timers_) {
        timer->fresh = false;
    }
    // Timers added by a call land after `count` and carry `fresh`, so they wait for the next frame.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* timer = timers_[i].get();
        if (timer->removed || timer->fresh || timer->target->isSchedulerPaused()) {
            continue;
        }
        timer->elapsed += dt;
        const double due = timer->waitingForDelay ? timer->delay : timer->interval;
        if (timer->elapsed < due - kTolerance) {
            continue;
        }
        // The callback gets the whole time since its last call, and the overshoot is not carried
        // over: at interval 0.5 with frames of 0.2, it is called on the third frame with 0.6 and
        // counting restarts from 0.
        const float passed = static_cast<float>(timer->elapsed);
        timer->elapsed = 0;
        timer->waitingForDelay = false;
        if (!timer->forever && --timer->callsLeft == 0) {
            timer->removed = true;
        }
        // The call may unschedule this very timer or the target's last reference elsewhere.
        RefPtr<Node> keep = timer->target;
        // A copy of the callback is what runs, so the call does not depend on the timer's own
        // copy.
        auto fn = timer->fn;
        fn(passed);
    }
    updating_ = false;
    purgeRemoved();
}

void Scheduler::purgeRemoved() {
    if (updating_) {
        return;
    }
    // Dropping a timer may destroy its target, whose destructor may come back here.
    std::vector<std::unique_ptr<Timer>> dropped;
    // The stable partition preserves the calling order of the timers that stay. The flagged ones
    // move to `dropped`, which is destroyed on return, when timers_ is whole again and can be
    // changed by a node's destructor.
    auto keep =
        std::stable_partition(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; });
    std::move(keep, timers_.end(), std::back_inserter(dropped));
    timers_.erase(keep, timers_.end());
}

}  // namespace engine
