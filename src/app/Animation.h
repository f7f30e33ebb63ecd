#pragma once

#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/core/RefPtr.h"

class EnemySprite;

// Static factories of the shared timed actions: popups, numerals, pick-up labels, the heroine's
// poses, the blast frames, and the enemies' movement patterns. No instances, no state: each call
// builds a new action that the caller runs on a node it owns.
class Animation {
public:
    Animation() = delete;

    using Callback = std::function<void()>;
    using NodeCallback = std::function<void(engine::Node*)>;

    // Shared actions (src/app/Animation.cpp).
    // -- filled in by the application shell --

    // Enemy movement patterns (src/enemies/RobotAnimations.cpp).
    // -- filled in by the enemies --
};
