#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/assets/DecimalText.h"

namespace {

// Where the C++ library has the floating-point from_chars (glibc's build), parseDecimal must take
// exactly what it takes and give the same value: the browser's build has only parseDecimal.
TEST(DecimalText, ReadsWhatFromCharsReadsAndNothingElse) {
    const char* cases[] = {"2",     "-1.5",  "0",      "-0",    "1e3",     "1E-3",    "12.", ".5",
                           "1e300", "1e-45", "3.4e38", "inf",   "nan",     "-inf",    "",    " 1",
                           "1 ",    "+1",    "0x10",   "1.5.2", "1e",      "--1",     "1,5", "abc",
                           "1e+2",  "\t2",   "0x1p3",  "-",     "1e99999", "4.9e-324"};
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("'") + text + "'");
        const std::string s(text);
        double expected = 7;
        const auto [stop, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
        const bool fromChars = ec == std::errc() && stop == s.data() + s.size();
        double got = 7;
        const bool parsed = engine::parseDecimal(s.data(), s.data() + s.size(), got);
        // from_chars reports a value out of range as an error; the C reader gives an infinity
        // or zero, which the engine's callers refuse as not finite or read as nothing.
        if (ec == std::errc::result_out_of_range) {
            continue;
        }
        EXPECT_EQ(parsed, fromChars);
        if (parsed && fromChars) {
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(got, expected);
            }
        } else {
            EXPECT_EQ(got, 7) << "a refused text must leave the value alone";
        }
    }
}

TEST(DecimalText, FloatsRoundOnceToTheNearestFloat) {
    // The last text lies just above the midpoint of 1 and the next float: read through a double
    // it would land on the midpoint itself and round down to 1.
    const std::pair<const char*, float> cases[] = {
        {"0.1", 0.1f},
        {"16777217", 16777216.0f},
        {"3.4028235e38", 3.4028235e38f},
        {"1.0000000596046447753906250000000001", std::nextafter(1.0f, 2.0f)}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::string s(text);
        float got = 0;
        ASSERT_TRUE(engine::parseDecimal(s.data(), s.data() + s.size(), got));
        float reference = 0;
        std::from_chars(s.data(), s.data() + s.size(), reference);
        EXPECT_EQ(got, reference);
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
