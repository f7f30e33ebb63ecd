#pragma once

#include "engine/core/TransitionOrientation.h"
#include "engine/core/TransitionScene.h"

namespace engine {

// Drawn flat, so the orientation (kept for callers that name one) looks the same either way.
class TransitionFlipX : public TransitionScene {
public:
    static RefPtr<TransitionFlipX> create(
        float duration, RefPtr<Scene> scene,
        TransitionOrientation orientation = TransitionOrientation::RightOver);
    const char* className() const override { return "TransitionFlipX"; }

protected:
    void startEffect() override;
};

}  // namespace engine
