#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(RefPtr<Action> action, Node* target) {
    if (!action || !target) {
        return;
    }
    Action* raw = action.get();
    entries_.push_back(Entry{std::move(action), RefPtr<Node>(target), frame_});
    raw->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& entry : entries_) {
        if (!entry.removed && entry.action.get() == action) {
            markRemoved(entry);
            break;
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto& entry : entries_) {
        if (!entry.removed && entry.target.get() == target && entry.action->tag() == tag) {
            markRemoved(entry);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto& entry : entries_) {
        if (entry.target.get() == target) {
            markRemoved(entry);
        }
    }
    compact();
}

void ActionManager::removeAll() {
    for (auto& entry : entries_) {
        markRemoved(entry);
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& entry : entries_) {
        if (!entry.removed && entry.target.get() == target && entry.action->tag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.removed && e.target.get() == target;
    }));
}

void ActionManager::beginFrame() {
    // Every entry run so far becomes one of the frames before: no walk over the list.
    ++frame_;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].frame == frame_ || entries_[i].target->isSchedulerPaused()) {
            continue;
        }
        // Held here so that an action removing its own node (or being stopped) finishes its step.
        RefPtr<Action> action = entries_[i].action;
        RefPtr<Node> target = entries_[i].target;
        action->step(dt);
        if (action->isDone() && !entries_[i].removed) {
            markRemoved(entries_[i]);
            action->stop();
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (updating_) {
        return;
    }
    // Most frames finish no action: nothing to move, and no walk over the list to find that out.
    // The mark is taken down before any entry is dropped: a removal that a dropped node's
    // destructor makes sets it again, and that call's own compact() sees it.
    if (!anyRemoved_) {
        return;
    }
    anyRemoved_ = false;
    // Dropping an entry may destroy its node, whose destructor must not find the list mid-change:
    // the list is whole again before the first dropped entry goes. The drop list keeps its
    // capacity from one call to the next (stable_partition took a fresh buffer every time); a
    // call made while it is emptied finds it taken and starts its own.
    std::vector<Entry> dropped = std::move(spare_);
    dropped.clear();
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) {
            dropped.push_back(std::move(entries_[i]));
        } else {
            if (kept != i) {
                entries_[kept] = std::move(entries_[i]);
            }
            ++kept;
        }
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    dropped.clear();
    spare_ = std::move(dropped);
}

}  // namespace engine
