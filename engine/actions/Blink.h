#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Hides and shows the node `blinks` times over the duration (hidden in the first half of each
// blink); the node's visibility from before comes back when the blink stops.
class Blink : public ActionInterval {
public:
    static RefPtr<Blink> create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Blink(float duration, int blinks) : ActionInterval(duration), blinks_(blinks) {}
    int blinks_;
    bool wasVisible_ = true;
};

}  // namespace engine
