#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns by an angle in degrees (clockwise).
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    float delta_;
    float start_ = 0;
};

}  // namespace engine
