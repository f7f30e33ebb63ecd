/*
 * Hands the action's target to a stored callback.
 */
#include "engine/actions/CallFuncN.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return RefPtr<CallFuncN>::adopt(new CallFuncN(std::move(fn)));
}

void CallFuncN::update(float) {
    if (fn_) {
        // The copy keeps the callable alive if the call destroys this action.
        auto fn = fn_;
        fn(target());
    }
}

}  // namespace engine
