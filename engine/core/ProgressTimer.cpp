/*
 * Draws a portion of a sprite chosen by a percentage. `shownPolygon` works in the unit square and
 * returns either a bar's rectangle or a radial fan; `draw` then maps each vertex to both the
 * sprite's quad and its texture rectangle. The sprite is held but stays outside the tree, so it is
 * drawn only through this node.
 */
#include "engine/core/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameMath.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"

namespace engine {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The angle of `d` from twelve o'clock, growing clockwise (or anticlockwise), in [0, 2π).
double sweepAngle(Vec2 d, bool clockwise) {
    // Passing x before y measures from the +y axis. Clockwise, (1, 0) gives π/2, while (-1, 0)
    // gives -π/2 and becomes 3π/2 below.
    double a = math::atan2(clockwise ? d.x : -d.x, d.y);
    if (a < 0) {
        a += kTwoPi;
    }
    return a;
}

// Where a ray from `from` (inside the unit square) leaves the square.
Vec2 exitPoint(Vec2 from, Vec2 d) {
    // Finds how far the ray goes before each side it heads for and keeps the nearest. Near-zero
    // components are skipped to avoid dividing by them. From (0.5, 0.5) along (1, 0), t is 0.5 and
    // the exit is (1, 0.5).
    double t = 1e9;
    if (d.x > 1e-9)
        t = std::min(t, (1.0 - from.x) / d.x);
    if (d.x < -1e-9)
        t = std::min(t, -from.x / static_cast<double>(d.x));
    if (d.y > 1e-9)
        t = std::min(t, (1.0 - from.y) / d.y);
    if (d.y < -1e-9)
        t = std::min(t, -from.y / static_cast<double>(d.y));
    return from + d * static_cast<float>(t);
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    auto timer = RefPtr<ProgressTimer>::adopt(new ProgressTimer());
    return timer->initWithSprite(sprite) ? timer : nullptr;
}

ProgressTimer::~ProgressTimer() = default;

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !init()) {
        return false;
    }
    sprite_ = RefPtr<Sprite>(sprite);
    setAnchorPoint({0.5f, 0.5f});
    // The size is copied once, so a later change to the sprite's size does not reach this node.
    setContentSize(sprite->contentSize());
    setCascadeOpacityEnabled(true);
    return true;
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = Vec2{std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

std::vector<Vec2> ProgressTimer::shownPolygon() const {
    const float alpha = percentage_ / 100.f;
    if (alpha <= 0) {
        return {};
    }
    if (type_ == ProgressTimerType::Bar) {
        // The bar grows out of the midpoint along the axes its change rate names, then is
        // pushed back inside the square.
        Vec2 half{((1 - barChangeRate_.x) + alpha * barChangeRate_.x) / 2,
                  ((1 - barChangeRate_.y) + alpha * barChangeRate_.y) / 2};
        // Midpoint (0, 0.5), rate (1, 0) and 25 % give half (0.125, 0.5) and x from -0.125 to
        // 0.125. The shift below makes that 0 to 0.25, keeping the width. An axis with rate 0 is
        // shown in full.
        Vec2 lo = midpoint_ - half;
        Vec2 hi = midpoint_ + half;
        if (lo.x < 0) {
            hi.x -= lo.x;
            lo.x = 0;
        }
        if (hi.x > 1) {
            lo.x -= hi.x - 1;
            hi.x = 1;
        }
        if (lo.y < 0) {
            hi.y -= lo.y;
            lo.y = 0;
        }
        if (hi.y > 1) {
            lo.y -= hi.y - 1;
            hi.y = 1;
        }
        return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    }
    const bool clockwise = !reverse_;
    const Vec2 m = midpoint_;
    const double end = alpha * kTwoPi;
    std::vector<Vec2> fan{m, Vec2{m.x, 1}};
    // Corners in sweep order, those the sweep has passed.
    std::vector<std::pair<double, Vec2>> corners;
    // From the centre at 50 %, the end is π: corners (1, 1) at π/4 and (1, 0) at 3π/4 are kept,
    // the other two are not. With the end point (0.5, 0) the fan has five vertices.
    for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        const double a = sweepAngle(c - m, clockwise);
        if (a > 0 && a < end) {
            corners.emplace_back(a, c);
        }
    }
    // The corners are listed clockwise, so a reversed sweep needs the sort; out of order, the
    // fan's triangles would overlap.
    std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [a, c] : corners) {
        fan.push_back(c);
    }
    const float s = static_cast<float>(math::sin(end));
    const float co = static_cast<float>(math::cos(end));
    fan.push_back(exitPoint(m, Vec2{clockwise ? s : -s, co}));
    return fan;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const {
    if (!sprite_ || !sprite_->texture()) {
        return;
    }
    const std::vector<Vec2> unit = shownPolygon();
    // At 0 % the polygon is empty and nothing is drawn.
    if (unit.size() < 3) {
        return;
    }
    const Rect quad = sprite_->quadRect();
    const Rect px = sprite_->textureRect();
    std::vector<Vec2> local;
    std::vector<Vec2> texels;
    for (Vec2 u : unit) {
        local.push_back(quad.origin + Vec2{u.x * quad.size.width, u.y * quad.size.height});
        // Texture rows run top down; a rotated frame is stored turned 90° clockwise.
        if (sprite_->isTextureRectRotated()) {
            // Here the sprite's height runs along the texture's x axis, so the two unit
            // coordinates swap and neither is flipped.
            texels.push_back(px.origin + Vec2{u.y * px.size.height, u.x * px.size.width});
        } else {
            texels.push_back(px.origin + Vec2{u.x * px.size.width, (1 - u.y) * px.size.height});
        }
    }
    // The tint is the sprite's own, while the opacity is the one `visit` worked out for this node.
    renderer.drawTexturedFan(sprite_->texture(), local.data(), texels.data(), local.size(), world,
                             sprite_->color(), opacity);
}

}  // namespace engine
