#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that happens at once, in the frame it is reached.
class ActionInstant : public FiniteTimeAction {
public:
    double advance(double dt) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
};

}  // namespace engine

// Every instant action, for callers that build actions.
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Show.h"
#include "engine/actions/ToggleVisibility.h"
