/*
 * Builds a Repeat with the kRepeatForever count, or returns null without an action.
 */
#include "engine/actions/RepeatForever.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> action) {
    if (!action) {
        return nullptr;
    }
    return RefPtr<RepeatForever>::adopt(new RepeatForever(std::move(action)));
}

}  // namespace engine
