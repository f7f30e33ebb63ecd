#pragma once

#include "engine/actions/Repeat.h"

namespace engine {

// An action over and over; never done.
class RepeatForever : public Repeat {
public:
    static RefPtr<RepeatForever> create(RefPtr<FiniteTimeAction> action);

private:
    explicit RepeatForever(RefPtr<FiniteTimeAction> action) : Repeat(std::move(action), kRepeatForever) {}
};

}  // namespace engine
