/*
 * Builds a list of frames with a delay and a loop count, from which the duration is computed.
 */
#include "engine/actions/SpriteAnimation.h"

namespace engine {

RefPtr<SpriteAnimation> SpriteAnimation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                                                unsigned loops) {
    auto animation = RefPtr<SpriteAnimation>::adopt(new SpriteAnimation());
    for (auto& frame : frames) {
        if (frame) {
            animation->frames_.push_back(std::move(frame));
        }
    }
    animation->delay_ = delayPerFrame;
    // Zero loops count as one, so the duration is not multiplied by 0.
    animation->loops_ = loops > 0 ? loops : 1;
    return animation;
}

}  // namespace engine
