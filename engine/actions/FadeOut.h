#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Opacity falls linearly from 255 to 0, whatever it was before.
class FadeOut : public ActionInterval {
public:
    static RefPtr<FadeOut> create(float duration);
    void update(float t) override;

private:
    explicit FadeOut(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
