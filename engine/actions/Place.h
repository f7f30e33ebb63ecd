#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/core/Geometry.h"

namespace engine {

// Puts the node at a point at once.
class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    void update(float t) override;

private:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

}  // namespace engine
