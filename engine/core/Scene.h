#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of a screen. Sits at the origin, ignores its anchor, and is as large as the window.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
    const char* className() const override { return "Scene"; }
};

}  // namespace engine
