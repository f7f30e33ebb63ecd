#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a duration in seconds (infinite for an endless repeat).
class FiniteTimeAction : public Action {
public:
    // Times within this much of the end count as the end, so that 24 frames of 1/60 s finish 0.4 s.
    static constexpr double kEndTolerance = 1e-6;

    float duration() const { return duration_; }
    bool isEndless() const;

    void step(float dt) override { advance(dt); }
    // Moves the action on by dt seconds. When it finishes during this advance it returns the time
    // left over past its end (≥ 0), which a sequence hands to the next part; otherwise -1.
    virtual double advance(double dt) = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    void setDuration(float duration) { duration_ = duration; }

private:
    float duration_;
};

}  // namespace engine
