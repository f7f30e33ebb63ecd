#include "engine/core/TransitionFlipX.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"

namespace engine {

RefPtr<TransitionFlipX> TransitionFlipX::create(float duration, RefPtr<Scene> scene, TransitionOrientation) {
    auto t = RefPtr<TransitionFlipX>::adopt(new TransitionFlipX());
    return t->initWithDuration(duration, std::move(scene)) ? t : nullptr;
}

void TransitionFlipX::startEffect() {
    // Without a camera the turn is drawn flat: the old screen narrows to nothing in the first
    // half, the new one widens from nothing in the second.
    const float half = duration() / 2;
    Scene* in = inScene();
    in->setScaleX(0);
    in->setVisible(false);
    in->runAction(
        Sequence::create({DelayTime::create(half), Show::create(), ScaleTo::create(half, 1.0f, 1.0f)}));
    if (Scene* out = outScene()) {
        out->runAction(
            Sequence::create({ScaleTo::create(half, 0.0f, 1.0f), Hide::create(), DelayTime::create(half)}));
    }
}

}  // namespace engine
