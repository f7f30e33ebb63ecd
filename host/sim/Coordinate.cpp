#include "Coordinate.h"

#include <cmath>

#include "ScriptNumber.h"

std::optional<Coordinate> Coordinate::parse(std::string_view word) {
    Coordinate c;
    if (!word.empty() && (word.back() == 'w' || word.back() == 'h')) {
        c.unit = word.back() == 'w' ? Unit::Width : Unit::Height;
        word.remove_suffix(1);
    }
    std::optional<double> value = ScriptNumber::real(word);
    // Far beyond any screen, and small enough that a fraction of the largest window still fits
    // the float a touch is made of.
    constexpr double kLimit = 1e6;
    if (!value || std::fabs(*value) > kLimit) {
        return std::nullopt;
    }
    c.value = *value;
    return c;
}

double Coordinate::resolve(double windowWidth, double windowHeight) const {
    switch (unit) {
        case Unit::Width:
            return value * windowWidth;
        case Unit::Height:
            return value * windowHeight;
        case Unit::Points:
            break;
    }
    return value;
}
