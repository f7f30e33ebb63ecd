#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Sprite;

enum class ProgressTimerType { Radial, Bar };

// Shows part of a sprite: a bar that grows from `midpoint` along `barChangeRate`, or a radial
// sweep clockwise from twelve o'clock around `midpoint`. Percentage 0..100.
class ProgressTimer : public Node {
public:
    static RefPtr<ProgressTimer> create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);
    const char* className() const override { return "ProgressTimer"; }

    Sprite* sprite() const { return sprite_.get(); }
    void setType(ProgressTimerType type) { type_ = type; }
    ProgressTimerType type() const { return type_; }
    // In 0..1 of the sprite's size.
    void setMidpoint(Vec2 midpoint);
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate) { barChangeRate_ = rate; }
    Vec2 barChangeRate() const { return barChangeRate_; }
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The shown part in the sprite's unit square (0..1, y up): a rectangle for a bar, a fan around
    // its first vertex for a radial sweep. Empty at 0 %.
    std::vector<Vec2> shownPolygon() const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const override;

private:
    RefPtr<Sprite> sprite_;  // owned; drawn through this node, never added to the tree
    ProgressTimerType type_ = ProgressTimerType::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
};

}  // namespace engine
