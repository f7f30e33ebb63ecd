/*
 * Reuses the interpolation of ScaleTo, with the end scale worked out anew from the node's scale at
 * each start.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleBy>::adopt(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start values just read by the base call: scale 2 with factor 3 ends at 6.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

}  // namespace engine
