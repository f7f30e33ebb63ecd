#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the node visible.
class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(float t) override;

private:
    Show() = default;
};

}  // namespace engine
