#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/SpriteAnimation.h"

namespace engine {

class Sprite;

// Shows the frames of an animation on a Sprite: frame i from time i × delay of each loop. The last
// frame stays when it ends.
class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(RefPtr<SpriteAnimation> animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SpriteAnimation* animation() const { return animation_.get(); }

private:
    explicit Animate(RefPtr<SpriteAnimation> animation);
    RefPtr<SpriteAnimation> animation_;
    int shown_ = -1;
    // The target as a Sprite, cast once per target rather than every frame (not owned).
    Node* castTarget_ = nullptr;
    Sprite* sprite_ = nullptr;
};

}  // namespace engine
