#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

// Straight, linear motion to a point, from where the node is when the action starts.
class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2{}), end_(position) {}
    Vec2 end_;
};

}  // namespace engine
