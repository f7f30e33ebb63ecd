/*
 * Moves a node's two scale factors linearly from the values read at the start to the stored end
 * values.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>::adopt(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (Node* node = target()) {
        // The difference is taken on each update because ScaleBy sets the end values only after
        // the start.
        node->setScaleX(startX_ + (endX_ - startX_) * t);
        node->setScaleY(startY_ + (endY_ - startY_) * t);
    }
}

}  // namespace engine
