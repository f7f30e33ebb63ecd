/*
 * Points an action at its node and clears the done flag.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

}  // namespace engine
