/*
 * Fades the incoming scene in over the outgoing one, with TransitionScene doing the timing and the
 * hand-over.
 */
#pragma once

#include "engine/core/TransitionScene.h"

namespace engine {

class TransitionCrossFade : public TransitionScene {
public:
    static RefPtr<TransitionCrossFade> create(float duration, RefPtr<Scene> scene);
    const char* className() const override { return "TransitionCrossFade"; }

protected:
    void startEffect() override;
};

}  // namespace engine
