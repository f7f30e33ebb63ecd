#pragma once

#include "engine/actions/JumpBy.h"

namespace engine {

// Hops to a point, from where the node is when the action starts.
class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    JumpTo(float duration, Vec2 position, float height, int jumps)
        : JumpBy(duration, Vec2{}, height, jumps), end_(position) {}
    Vec2 end_;
};

}  // namespace engine
