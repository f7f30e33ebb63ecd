#pragma once

#include <functional>
#include <vector>

#include "engine/actions/FiniteTimeAction.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/core/RefPtr.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine

// The title's copy of the shared actions: the same results as Animation's functions of the same
// names, for the three the title uses.
class Animation2 {
public:
    Animation2() = delete;

    using NodeCallback = std::function<void(engine::Node*)>;

    static engine::RefPtr<engine::FiniteTimeAction> popUpAnimation();
    // `target` is retained until the callback has run.
    static engine::RefPtr<engine::FiniteTimeAction> popCloseAnimation(engine::Ref* target,
                                                                      NodeCallback callback);
    static std::vector<engine::RefPtr<engine::SpriteFrame>> bigbangAction();
};
