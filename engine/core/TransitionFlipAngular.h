/*
 * Declares a scene transition that carries an orientation, RightOver unless set otherwise; the
 * duration, the hand-over between scenes and the blocking of touches come from TransitionScene.
 */
#pragma once

#include "engine/core/TransitionOrientation.h"
#include "engine/core/TransitionScene.h"

namespace engine {

class TransitionFlipAngular : public TransitionScene {
public:
    static RefPtr<TransitionFlipAngular> create(
        float duration, RefPtr<Scene> scene,
        TransitionOrientation orientation = TransitionOrientation::RightOver);
    const char* className() const override { return "TransitionFlipAngular"; }

protected:
    void startEffect() override;

private:
    TransitionOrientation orientation_ = TransitionOrientation::RightOver;
};

}  // namespace engine
