#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// t²·((s + 1)·t − s) with s = 1.70158: pulls back before it goes.
class EaseBackIn : public ActionEase {
public:
    static constexpr float kOvershoot = 1.70158f;
    static RefPtr<EaseBackIn> create(RefPtr<ActionInterval> action);
    float ease(float t) const override;

private:
    explicit EaseBackIn(RefPtr<ActionInterval> action) : ActionEase(std::move(action)) {}
};

}  // namespace engine
