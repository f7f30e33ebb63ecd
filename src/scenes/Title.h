#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// The title screen, the game's hub. (Stand-in until the title is built: the title art, the name.)
class Title : public engine::Layer {
public:
    static engine::RefPtr<Title> create();
    static engine::RefPtr<engine::Scene> scene();
    bool init() override;
    const char* className() const override { return "Title"; }
};
