/*
 * Creates an interval that lets time pass, with no update override of its own.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>::adopt(new DelayTime(duration));
}

}  // namespace engine
