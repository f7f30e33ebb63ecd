#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Opacity rises linearly from 0 to 255, whatever it was before.
class FadeIn : public ActionInterval {
public:
    static RefPtr<FadeIn> create(float duration);
    void update(float t) override;

private:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
