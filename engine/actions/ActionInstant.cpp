/*
 * Applies the action once at full progress, using up no time.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

double ActionInstant::advance(double dt) {
    if (!isDone()) {
        setDone(true);
        update(1);
    }
    return dt;
}

}  // namespace engine
