#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Node;

// Steps every running action once a frame, in the order they were run. An entry holds its action
// and its target, so a running action keeps its node alive.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target at once; its first step comes in the next frame.
    void addAction(RefPtr<Action> action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAll();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;

    // Marks the start of a frame: actions run before it take part in this frame's update.
    void beginFrame();
    // Steps every action that was running at the frame's start, skipping paused targets.
    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        RefPtr<Node> target;
        // The frame it was run in: an entry of the frame being stepped waits for the next.
        uint64_t frame = 0;
        bool removed = false;
    };
    void markRemoved(Entry& entry) {
        entry.removed = true;
        anyRemoved_ = true;
    }
    void compact();

    std::vector<Entry> entries_;
    std::vector<Entry> spare_;  // compact()'s drop list, empty between calls
    uint64_t frame_ = 0;        // counted by beginFrame
    bool updating_ = false;
    bool anyRemoved_ = false;  // an entry is marked removed and still in the list
};

}  // namespace engine
