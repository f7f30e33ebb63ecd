/*
 * Turns progress into a frame index and gives the sprite a new frame only when that index changes.
 * Starting resets the index and caches the cast; without a Sprite target or any frames, update
 * does nothing.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"

namespace engine {

RefPtr<Animate> Animate::create(RefPtr<SpriteAnimation> animation) {
    if (!animation) {
        return nullptr;
    }
    return RefPtr<Animate>::adopt(new Animate(std::move(animation)));
}

// The base is initialised before the member, so duration() is read before the move empties the
// pointer.
Animate::Animate(RefPtr<SpriteAnimation> animation)
    : ActionInterval(animation->duration()), animation_(std::move(animation)) {}

Animate::~Animate() = default;

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so each run sets its first frame again.
    shown_ = -1;
    castTarget_ = target;
    sprite_ = dynamic_cast<Sprite*>(target);
}

void Animate::update(float t) {
    Node* node = target();
    if (node != castTarget_) {
        castTarget_ = node;
        sprite_ = dynamic_cast<Sprite*>(node);
    }
    Sprite* sprite = sprite_;
    const auto& frames = animation_->frames();
    if (!sprite || frames.empty()) {
        return;
    }
    const int count = static_cast<int>(frames.size());
    const double loops = animation_->loops();
    // Position within the current loop, in frames; a hair of tolerance keeps frame i from
    // showing one step late when i × delay is reached exactly.
    double inLoop = std::clamp(static_cast<double>(t), 0.0, 1.0) * loops;
    // With 4 frames and 2 loops, t = 0.625 gives 1.25, then 0.25, so frame 1; at the end 1.0 gives
    // 4, clamped to 3.
    inLoop = inLoop >= loops ? 1.0 : inLoop - std::floor(inLoop + 1e-9);
    int index = static_cast<int>(std::floor(std::max(0.0, inLoop) * count + 1e-6));
    index = std::clamp(index, 0, count - 1);
    if (index != shown_) {
        shown_ = index;
        sprite->setDisplayFrame(frames[static_cast<size_t>(index)].get());
    }
}

}  // namespace engine
