#include "engine/actions/SpriteAnimation.h"

namespace engine {

RefPtr<SpriteAnimation> SpriteAnimation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                                                unsigned loops) {
    auto animation = RefPtr<SpriteAnimation>::adopt(new SpriteAnimation());
    // The list is taken over rather than copied frame by frame: an animation is made for every
    // throw and hit.
    std::erase_if(frames, [](const RefPtr<SpriteFrame>& frame) { return !frame; });
    animation->frames_ = std::move(frames);
    animation->delay_ = delayPerFrame;
    animation->loops_ = loops > 0 ? loops : 1;
    return animation;
}

}  // namespace engine
