#pragma once

#include "engine/actions/BezierBy.h"

namespace engine {

// A cubic Bézier in the parent's coordinates, from the node's position when the action starts.
class BezierTo : public BezierBy {
public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;

private:
    BezierTo(float duration, const BezierConfig& config) : BezierBy(duration, config), absolute_(config) {}
    BezierConfig absolute_;
};

}  // namespace engine
