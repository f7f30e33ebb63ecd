/*
 * Declares the inverse of EaseIn's curve, so equal rates mirror each other across the diagonal.
 */
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// t^(1/rate); rate 1 leaves the motion linear.
class EaseOut : public ActionEase {
public:
    // A rate above 1 starts fast and slows towards the end.
    static RefPtr<EaseOut> create(RefPtr<ActionInterval> action, float rate);
    float ease(float t) const override;
    float rate() const { return rate_; }

private:
    EaseOut(RefPtr<ActionInterval> action, float rate) : ActionEase(std::move(action)), rate_(rate) {}
    float rate_;
};

}  // namespace engine
