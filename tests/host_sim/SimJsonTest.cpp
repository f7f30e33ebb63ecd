#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SimJson.h"

namespace {

struct NumberCase {
    double value;
    bool isFloat;
    const char* printed;
};

// Every number keeps exactly the precision of its own type: two runs that differ in the last bit
// of a float print differently, and a float never shows the noise of its widening to double.
TEST(SimJsonNumber, PrintsTheShortestDecimalOfItsOwnType) {
    const NumberCase cases[] = {
        {345.6, true, "345.6"},
        {0.3047757148742676, true, "0.3047757"},
        {66.0 / 60, false, "1.1"},
        {392.0 / 60, false, "6.533333333333333"},
        {0.1 + 0.2, false, "0.30000000000000004"},
        {1.0004, false, "1.0004"},
        {1.0, false, "1"},
        {-0.0, true, "0"},
        {-2.5, true, "-2.5"},
        {1e20, false, "1e+20"},
    };
    for (const NumberCase& c : cases) {
        const SimJson json = c.isFloat ? jsonNumber(static_cast<float>(c.value)) : jsonNumber(c.value);
        EXPECT_EQ(json.dump(), c.printed) << c.value;
    }
}

TEST(SimJsonNumber, NotFiniteIsNull) {
    EXPECT_TRUE(jsonNumber(std::numeric_limits<double>::quiet_NaN()).is_null());
    EXPECT_TRUE(jsonNumber(std::numeric_limits<float>::infinity()).is_null());
    EXPECT_TRUE(jsonNumber(-std::numeric_limits<double>::infinity()).is_null());
}

TEST(SimJsonNumber, ANeighbouringFloatPrintsDifferently) {
    const float a = 0.1f;
    const float b = std::nextafter(a, 1.0f);
    EXPECT_NE(jsonNumber(a).dump(), jsonNumber(b).dump());
    EXPECT_EQ(static_cast<float>(std::stod(jsonNumber(b).dump())), b);
}

// A float's line as the C++ library's shortest to_chars gives it: the runner's numbers before the
// browser build, whose library has no floating-point to_chars.
std::string printedThroughToChars(float value) {
    if (value == std::trunc(value) && std::fabs(static_cast<double>(value)) < 1e15) {
        return SimJson(static_cast<int64_t>(value)).dump();
    }
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    return SimJson(std::strtod(text, nullptr)).dump();
}

// Our formatter stands in for the C++ library's to_chars, which the browser build lacks: it must
// pick the same digits, or the runner's lines would differ between the builds.
TEST(SimJsonNumber, AFloatPrintsAsTheLibrarysToCharsPrintedIt) {
    std::vector<float> values{0.1f, 0.3047757f, 345.6f, 1.0f / 3, 2.0f / 3, 16777216.0f, 16777217.0f, 1e-5f,
                              1e-45f, 3.4028235e38f, std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                              std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f), 9.999999e-4f,
                              123456.79f, -0.0f, -2.5f,
                              // Powers of two, where the gap below is half the gap above.
                              0x1p-126f, 0x1p-20f, 0x1p24f, 0x1p90f};
    // Every bit pattern is a float: a sweep over all of them, in steps that visit every exponent.
    std::mt19937 generator(25);
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = generator();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    // The game's own: positions and times of 1/60 s frames.
    for (int frame = 0; frame < 3600; ++frame) {
        values.push_back(frame / 60.0f);
        values.push_back(640.0f * frame / 3600);
    }
    for (float value : values) {
        EXPECT_EQ(std::strtof(shortestDecimal(value).c_str(), nullptr), value) << shortestDecimal(value);
        EXPECT_EQ(jsonNumber(value).dump(), printedThroughToChars(value)) << shortestDecimal(value);
    }
}

}  // namespace
