#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns to an angle in degrees (clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    float end_;
    float start_ = 0;
    float delta_ = 0;
};

}  // namespace engine
