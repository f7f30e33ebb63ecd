/*
 * Forwards each call unchanged to Animation, so timing, easing and frame names are kept in one
 * place and a change there also reaches the callers of this class.
 */
#include "app/Animation2.h"

#include "app/Animation.h"

engine::RefPtr<engine::FiniteTimeAction> Animation2::popUpAnimation() {
    return Animation::popUpAnimation();
}

engine::RefPtr<engine::FiniteTimeAction> Animation2::popCloseAnimation(engine::Ref* target,
                                                                       NodeCallback callback) {
    return Animation::popCloseAnimation(target, std::move(callback));
}

std::vector<engine::RefPtr<engine::SpriteFrame>> Animation2::bigbangAction() {
    return Animation::bigbangAction();
}
