#pragma once

#include "engine/core/TransitionOrientation.h"
#include "engine/core/TransitionScene.h"

namespace engine {

// Drawn flat, so the orientation (kept for callers that name one) looks the same either way.
class TransitionFlipY : public TransitionScene {
public:
    static RefPtr<TransitionFlipY> create(
        float duration, RefPtr<Scene> scene,
        TransitionOrientation orientation = TransitionOrientation::RightOver);
    const char* className() const override { return "TransitionFlipY"; }

protected:
    void startEffect() override;
};

}  // namespace engine
