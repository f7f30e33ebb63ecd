#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the node from its parent and stops all its actions and timers. The rest of the
// sequence holding it still runs in the same frame.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();
    void update(float t) override;

private:
    RemoveSelf() = default;
};

}  // namespace engine
