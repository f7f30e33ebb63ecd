#pragma once

#include <cstdint>
#include "engine/actions/ActionInterval.h"

namespace engine {

// Opacity moves linearly from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    uint8_t end_;
    uint8_t start_ = 255;
};

}  // namespace engine
