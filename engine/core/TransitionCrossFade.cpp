#include "engine/core/TransitionCrossFade.h"

#include "engine/actions/FadeIn.h"

namespace engine {

RefPtr<TransitionCrossFade> TransitionCrossFade::create(float duration, RefPtr<Scene> scene) {
    auto t = RefPtr<TransitionCrossFade>::adopt(new TransitionCrossFade());
    return t->initWithDuration(duration, std::move(scene)) ? t : nullptr;
}

void TransitionCrossFade::startEffect() {
    // The new screen fades in over the old; its opacity reaches everything drawn under it.
    inScene()->setCascadeOpacityEnabled(true);
    inScene()->setOpacity(0);
    inScene()->runAction(FadeIn::create(duration()));
}

}  // namespace engine
