// Included again from the list at the end of ActionInterval.h, so guarded below its includes.
#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

#ifndef ENGINE_ACTIONS_JUMPBY_H
#define ENGINE_ACTIONS_JUMPBY_H

namespace engine {

// `jumps` equal parabolic hops of `height` while travelling by `offset`; it ends exactly at start
// + offset. Offset (0, 0) bobs in place. Combines with other moves like MoveBy.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float duration, Vec2 offset, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float duration, Vec2 offset, float height, int jumps)
        : ActionInterval(duration), delta_(offset), height_(height), jumps_(jumps) {}
    void setDelta(Vec2 delta) { delta_ = delta; }

private:
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace engine

#endif  // ENGINE_ACTIONS_JUMPBY_H
