#pragma once

#include "engine/core/TransitionOrientation.h"
#include "engine/core/TransitionScene.h"

namespace engine {

class TransitionFlipY : public TransitionScene {
public:
    static RefPtr<TransitionFlipY> create(
        float duration, RefPtr<Scene> scene,
        TransitionOrientation orientation = TransitionOrientation::RightOver);
    const char* className() const override { return "TransitionFlipY"; }

protected:
    void startEffect() override;

private:
    TransitionOrientation orientation_ = TransitionOrientation::RightOver;
};

}  // namespace engine
