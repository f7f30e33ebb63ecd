/*
 * Tells an endless action by its infinite duration, which Repeat sets for kRepeatForever.
 */
#include "engine/actions/FiniteTimeAction.h"

#include <cmath>

namespace engine {

bool FiniteTimeAction::isEndless() const {
    return std::isinf(duration_);
}

}  // namespace engine
