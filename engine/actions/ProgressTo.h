#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Moves a ProgressTimer's percentage linearly to `percent`. A timer standing at 100 starts again
// from 0, so a repeated fill runs from empty each time.
class ProgressTo : public ActionInterval {
public:
    static RefPtr<ProgressTo> create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo(float duration, float percent) : ActionInterval(duration), end_(percent) {}
    float end_;
    float start_ = 0;
};

}  // namespace engine
