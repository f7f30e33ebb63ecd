#pragma once

#include <vector>
#include "engine/assets/SpriteFrame.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Frames shown one after the other, `delayPerFrame` seconds each, `loops` times.
class SpriteAnimation : public Ref {
public:
    // Null frames are left out.
    static RefPtr<SpriteAnimation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                                          unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    // Seconds for all loops.
    float duration() const {
        return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
    }

private:
    SpriteAnimation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

}  // namespace engine
