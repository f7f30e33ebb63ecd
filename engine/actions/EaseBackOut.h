#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// With u = t − 1: u²·((s + 1)·u + s) + 1, s = 1.70158: overshoots, then settles.
class EaseBackOut : public ActionEase {
public:
    static constexpr float kOvershoot = 1.70158f;
    static RefPtr<EaseBackOut> create(RefPtr<ActionInterval> action);
    float ease(float t) const override;

private:
    explicit EaseBackOut(RefPtr<ActionInterval> action) : ActionEase(std::move(action)) {}
};

}  // namespace engine
