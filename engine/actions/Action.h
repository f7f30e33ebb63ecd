#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it on its target, steps it
// once a frame and stops it when it is done. Stopping a node's actions from outside (stopAction,
// cleanup) only removes them; it does not call stop().
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Not owned: valid while the action runs (the action manager holds the node meanwhile).
    Node* target() const { return target_; }

    virtual void startWithTarget(Node* target);
    // Advances by one frame of `dt` seconds.
    virtual void step(float dt) = 0;
    // Applies progress t (0 at the start, 1 at the end; easings may go beyond).
    virtual void update(float) {}
    bool isDone() const { return done_; }
    // Called once the action is done (by the action manager, or by the composite holding it).
    virtual void stop() {}

protected:
    void setDone(bool done) { done_ = done; }

private:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    bool done_ = false;
};

}  // namespace engine
