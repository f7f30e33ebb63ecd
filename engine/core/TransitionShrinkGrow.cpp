#include "engine/core/TransitionShrinkGrow.h"

#include "engine/actions/EaseOut.h"
#include "engine/actions/ScaleTo.h"

namespace engine {

RefPtr<TransitionShrinkGrow> TransitionShrinkGrow::create(float duration, RefPtr<Scene> scene) {
    auto t = RefPtr<TransitionShrinkGrow>::adopt(new TransitionShrinkGrow());
    return t->initWithDuration(duration, std::move(scene)) ? t : nullptr;
}

void TransitionShrinkGrow::startEffect() {
    // The old screen shrinks towards the left third while the new one grows from the right third.
    inScene()->setScale(0.001f);
    inScene()->setAnchorPoint({2.f / 3, 0.5f});
    inScene()->runAction(EaseOut::create(ScaleTo::create(duration(), 1.0f), 2.0f));
    if (Scene* out = outScene()) {
        out->setAnchorPoint({1.f / 3, 0.5f});
        out->runAction(EaseOut::create(ScaleTo::create(duration(), 0.01f), 2.0f));
    }
}

}  // namespace engine
