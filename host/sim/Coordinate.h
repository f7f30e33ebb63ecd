#pragma once

#include <optional>
#include <string_view>

// A script coordinate: points from the bottom left, or a fraction of the window's width or
// height ("0.5w", "0.27h") resolved once the window size is known.
struct Coordinate {
    enum class Unit { Points, Width, Height };

    double value = 0;
    Unit unit = Unit::Points;

    // Null for anything but a number of at most a million (points or windows) with an optional
    // `w` or `h` suffix.
    static std::optional<Coordinate> parse(std::string_view word);

    // The coordinate in points for a window of that size in points.
    double resolve(double windowWidth, double windowHeight) const;
};
