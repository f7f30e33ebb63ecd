// Included again from the list at the end of ActionInterval.h, so guarded below its includes.
#include "engine/actions/ActionInterval.h"
#include "engine/actions/BezierConfig.h"

#ifndef ENGINE_ACTIONS_BEZIERBY_H
#define ENGINE_ACTIONS_BEZIERBY_H

namespace engine {

// A cubic Bézier whose points are offsets from the node's start. Combines with other moves.
class BezierBy : public ActionInterval {
public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}
    void setConfig(const BezierConfig& config) { config_ = config; }

private:
    BezierConfig config_;
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace engine

#endif  // ENGINE_ACTIONS_BEZIERBY_H
