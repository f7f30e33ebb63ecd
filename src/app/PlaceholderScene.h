#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// The first scene while the splash story is not there yet: the title background and the game's
// name, nothing to press.
class PlaceholderScene : public engine::Scene {
public:
    static engine::RefPtr<PlaceholderScene> create();
    bool init() override;
    const char* className() const override { return "PlaceholderScene"; }
};
