#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create();
    void update(float t) override;

private:
    ToggleVisibility() = default;
};

}  // namespace engine
