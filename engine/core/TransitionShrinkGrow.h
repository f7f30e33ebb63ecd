/*
 * Shrinks the outgoing scene while the incoming one grows, both easing out over the transition's
 * whole duration.
 */
#pragma once

#include "engine/core/TransitionScene.h"

namespace engine {

class TransitionShrinkGrow : public TransitionScene {
public:
    static RefPtr<TransitionShrinkGrow> create(float duration, RefPtr<Scene> scene);
    const char* className() const override { return "TransitionShrinkGrow"; }

protected:
    void startEffect() override;
};

}  // namespace engine
