/*
 * Runs the callbacks registered under a name, in the order they were added. Removal marks an entry
 * and erases it only when posting_ shows that no post is running, so the indices of a running or
 * nested post stay valid.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

void NotificationCenter::addObserver(Ref* target, const std::string& name, std::function<void()> fn) {
    // Registering a live pair of target and name again keeps the first callback; an entry already
    // marked removed does not block a new one.
    for (const auto& o : observers_) {
        if (!o.removed && o.target == target && o.name == name) {
            return;
        }
    }
    observers_.push_back(Observer{target, name, std::move(fn)});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : observers_) {
        if (o.target == target && o.name == name) {
            o.removed = true;
        }
    }
    if (posting_ == 0) {
        std::erase_if(observers_, [](const Observer& o) { return o.removed; });
    }
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (auto& o : observers_) {
        if (o.target == target) {
            o.removed = true;
        }
    }
    if (posting_ == 0) {
        std::erase_if(observers_, [](const Observer& o) { return o.removed; });
    }
}

void NotificationCenter::removeAll() {
    for (auto& o : observers_) {
        o.removed = true;
    }
    if (posting_ == 0) {
        observers_.clear();
    }
}

void NotificationCenter::postNotification(const std::string& name) {
    ++posting_;
    const size_t count = observers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!observers_[i].removed && observers_[i].name == name) {
            // The callback is copied because it may add observers, and growing the vector would
            // move the function that is running.
            auto fn = observers_[i].fn;
            fn();
        }
    }
    if (--posting_ == 0) {
        std::erase_if(observers_, [](const Observer& o) { return o.removed; });
    }
}

}  // namespace engine
