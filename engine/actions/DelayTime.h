#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Does nothing for its duration.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
