#include "engine/actions/CallFunc.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>::adopt(new CallFunc(std::move(fn)));
}

void CallFunc::update(float) {
    if (fn_) {
        // A copy: the call may destroy this action together with its node.
        auto fn = fn_;
        fn();
    }
}

}  // namespace engine
