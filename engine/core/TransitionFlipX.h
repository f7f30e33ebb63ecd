#pragma once

#include "engine/core/TransitionOrientation.h"
#include "engine/core/TransitionScene.h"

namespace engine {

class TransitionFlipX : public TransitionScene {
public:
    static RefPtr<TransitionFlipX> create(
        float duration, RefPtr<Scene> scene,
        TransitionOrientation orientation = TransitionOrientation::RightOver);
    const char* className() const override { return "TransitionFlipX"; }

protected:
    void startEffect() override;

private:
    TransitionOrientation orientation_ = TransitionOrientation::RightOver;
};

}  // namespace engine
