#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
