/*
 * Declares a power easing whose exponent is fixed when it is created.
 */
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// t^rate.
class EaseIn : public ActionEase {
public:
    // A rate above 1 starts slowly, 1 is linear, and between 0 and 1 starts fast.
    static RefPtr<EaseIn> create(RefPtr<ActionInterval> action, float rate);
    float ease(float t) const override;
    float rate() const { return rate_; }

private:
    EaseIn(RefPtr<ActionInterval> action, float rate) : ActionEase(std::move(action)), rate_(rate) {}
    float rate_;
};

}  // namespace engine
