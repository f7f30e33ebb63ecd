#pragma once

#include <functional>
#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function once. A function that captures a node should hold it (RefPtr).
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

}  // namespace engine
