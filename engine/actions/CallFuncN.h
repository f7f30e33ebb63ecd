#pragma once

#include <functional>
#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function once with the node running the action.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

}  // namespace engine
