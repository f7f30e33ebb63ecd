// Included again from the list at the end of ActionInterval.h, so guarded below its includes.
#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

#ifndef ENGINE_ACTIONS_MOVEBY_H
#define ENGINE_ACTIONS_MOVEBY_H

namespace engine {

// Straight, linear motion by an offset. Moves made meanwhile by other actions add to it, so a
// hop and a move in one spawn combine.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 offset);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 offset) : ActionInterval(duration), delta_(offset) {}
    void setDelta(Vec2 delta) { delta_ = delta; }

private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace engine

#endif  // ENGINE_ACTIONS_MOVEBY_H
