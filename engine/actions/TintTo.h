#pragma once

#include <cstdint>
#include "engine/actions/ActionInterval.h"
#include "engine/core/Color.h"

namespace engine {

// Colour moves linearly from its value at the start to (r, g, b).
class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, Color3B end) : ActionInterval(duration), end_(end) {}
    Color3B end_;
    Color3B start_;
};

}  // namespace engine
