/*
 * Small value types for 2D layout: points, sizes, rectangles and the affine transforms that carry
 * points from one space to another. The operators return new values, except += and -=, which
 * change the vector in place. Comparisons are exact, without tolerance, so two results that differ
 * only by rounding are unequal.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // The zero vector stays zero.
    Vec2 normalized() const {
        // (3, 4) has length 5 and becomes (0.6, 0.8).
        const float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
};

// A rectangle held as its minimum corner and its size. The min and max methods assume a size that
// is not negative: with a negative width maxX() lies below minX(), and containsPoint() is false
// for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr bool operator==(const Rect&) const = default;

    float minX() const { return origin.x; }
    float midX() const { return origin.x + size.width / 2; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float midY() const { return origin.y + size.height / 2; }
    float maxY() const { return origin.y + size.height; }
    // Edges count as inside.
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Rectangles that only touch along an edge do not intersect.
    bool intersectsRect(const Rect& o) const {
        // The comparisons are strict: spans 0 to 10 and 10 to 20 fail because 10 < 10 is false. A
        // rectangle of zero size that lies strictly inside another still intersects it.
        return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
};

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    // The defaults form the identity, which is why identity() can return an empty initializer.
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform followed by `then`: then.apply(this->apply(p)).
    AffineTransform concat(const AffineTransform& then) const {
        // The order matters. Moving by (10, 0) and then scaling by 2 gives tx = 10 · 2 + 0 = 20,
        // while scaling first and then moving leaves tx at 10.
        return {a * then.a + b * then.c,
                a * then.b + b * then.d,
                c * then.a + d * then.c,
                c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx,
                tx * then.b + ty * then.d + then.ty};
    }
    // A singular transform inverts to itself, which keeps callers from dividing by zero.
    AffineTransform invert() const {
        // Only an exact zero counts as singular. A caller that needs a true inverse has to rule
        // that case out itself, since the result does not tell the two apart.
        const float det = a * d - b * c;
        if (det == 0) {
            return *this;
        }
        const float k = 1 / det;
        // The linear part is inverted, and the translation is negated and carried through that
        // inverse. For scale 2 and tx = 10, det is 4 and k is 0.25, so a = 0.5 and tx = 0.25 · (0
        // - 2 · 10) = -5, which takes 10 back to 0.
        return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
    }
};

}  // namespace engine
