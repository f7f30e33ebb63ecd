#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(float t) override;

private:
    Hide() = default;
};

}  // namespace engine
