/*
 * Declares an easing that is symmetric about its midpoint, with one exponent for both halves.
 */
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// 0.5·(2t)^rate below t = 0.5, else 1 − 0.5·(2 − 2t)^rate.
class EaseInOut : public ActionEase {
public:
    // A rate above 1 is slow at both ends and fastest in the middle; 1 is linear.
    static RefPtr<EaseInOut> create(RefPtr<ActionInterval> action, float rate);
    float ease(float t) const override;
    float rate() const { return rate_; }

private:
    EaseInOut(RefPtr<ActionInterval> action, float rate) : ActionEase(std::move(action)), rate_(rate) {}
    float rate_;
};

}  // namespace engine
