// Our own transcendental functions: close to the host's libm (glibc here) everywhere the game can
// reach, C's answers for the edge values, and the same bits on every platform and compiler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/GameMath.h"
#include "tests/math_wasm/MathDigest.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();

// Doubles ordered as integers, so that adjacent values differ by one.
int64_t ordered(double x) {
    int64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Negative doubles have the top bit set, and their patterns grow as the values fall.
    // Subtracting from the minimum turns them round: -0.0 has the pattern of the minimum itself
    // and becomes 0, the same as +0.0, and the negative value nearest to zero becomes -1.
    return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
}

// Floats need their own 32-bit version: widened to double first, two adjacent floats would lie
// hundreds of millions of steps apart.
int32_t ordered(float x) {
    int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits < 0 ? std::numeric_limits<int32_t>::min() - bits : bits;
}

// Units in the last place between two results; NaN only matches NaN, and no zero matches a
// non-zero.
template <typename T>
int64_t ulpsApart(T a, T b) {
    // NaN patterns have no useful distance, so they are handled before the subtraction. The
    // largest integer exceeds every tolerance used here, so a NaN on one side only fails the
    // check.
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<int64_t>::max();
    }
    // For floats the widening keeps the difference of two distant values from overflowing 32 bits.
    // Since both zeros map to 0, this distance cannot see a wrong sign on a zero; the edge value
    // test compares bits for that.
    const int64_t d = static_cast<int64_t>(ordered(a)) - static_cast<int64_t>(ordered(b));
    return d < 0 ? -d : d;
}

// Unlike == and ulpsApart, the raw pattern tells -0.0 from +0.0.
uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

uint32_t bitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The arguments of the unary tables: the game's own (angles of rotations and progress sweeps, a
// dot's sides), the edges of the reductions, and numbers of every size.
const std::vector<double>& unaryArguments() {
    // The list is built on the first call and shared from then on, so a caller that wants to add
    // arguments has to work on a copy.
    static const std::vector<double> values = [] {
        std::vector<double> v{0.0,
                              1e-300,
                              1e-20,
                              1e-9,
                              1e-5,
                              0.1,
                              0.5,
                              0.7853981633974483,
                              0.78539816339744,
                              1.0,
                              1.5707963267948966,
                              2.0,
                              3.141592653589793,
                              4.71238898038469,
                              6.283185307179586,
                              10.0,
                              100.0,
                              710.0,
                              1000.0,
                              12345.678,
                              1e5,
                              1.5e6,
                              0.0625,
                              0.9375,
                              0.4375,
                              7.0 / 16,
                              1.0 / 3};
        // Two full turns each way in steps of 15 degrees give 97 angles, among them the multiples
        // of 90 where sine or cosine comes close to zero and the reduction matters most.
        for (int degrees = -720; degrees <= 720; degrees += 15) {
            v.push_back(degrees * 3.141592653589793 / 180.0);
        }
        // The loop below appends to v, which may move its storage, so it has to walk over a copy.
        // Negating 0.0 also puts -0.0 into the list.
        const std::vector<double> positives(v);
        for (double x : positives) {
            v.push_back(-x);
        }
        return v;
    }();
    return values;
}

// One function under test with its yardstick. The type of the pointer selects the double overload
// of ours, and the lambdas do the same for the overloaded std functions.
struct UnaryCase {
    const char* name;
    double (*ours)(double);
    double (*reference)(double);
    // Where the function is defined: log below zero is NaN for both and says nothing.
    double low;
    double high;
    // The largest distance allowed, in units in the last place.
    int64_t ulps;
};

// The bounds for exp lie just past the points where a double gives out: e^709.8 is already
// infinite and e^-745.2 rounds to zero.
const UnaryCase kUnaryCases[] = {
    {"sin", engine::math::sin, [](double x) { return std::sin(x); }, -1.6e6, 1.6e6, 2},
    {"cos", engine::math::cos, [](double x) { return std::cos(x); }, -1.6e6, 1.6e6, 2},
    {"atan", engine::math::atan, [](double x) { return std::atan(x); }, -1e300, 1e300, 2},
    {"exp", engine::math::exp, [](double x) { return std::exp(x); }, -745.2, 709.8, 1},
    {"log", engine::math::log, [](double x) { return std::log(x); }, 0.0, 1e308, 1},
};

TEST(GameMath, UnaryFunctionsStayWithinTwoUlpsOfTheHostLibrary) {
    // The fixed seed makes a failure repeatable. The generator is shared by all cases and runs on,
    // so each function gets its own random arguments.
    std::mt19937_64 generator(20270104);
    for (const UnaryCase& c : kUnaryCases) {
        std::vector<double> arguments = unaryArguments();
        // A sweep over the range the game lives in and one over every magnitude.
        std::uniform_real_distribution<double> near(-20.0, 20.0);
        std::uniform_real_distribution<double> exponent(-30.0, 30.0);
        for (int i = 0; i < 20000; ++i) {
            arguments.push_back(near(generator));
            // near / 40 stays within half of zero, so the factor lies between 0.5 and 1.5, and
            // ldexp scales it by a power of two. A draw of 10 with an exponent of 3.7, cut to 3,
            // gives 1.25 * 8 = 10. Drawing the exponent evenly gives small and large magnitudes
            // equal weight.
            const double wide = std::ldexp(1.0 + near(generator) / 40, static_cast<int>(exponent(generator)));
            // The signs alternate so that half of the wide values stay usable for log, which skips
            // everything below zero.
            arguments.push_back(i % 2 ? wide : -wide);
        }
        for (double x : arguments) {
            // The bounds themselves are tested. -0.0 is not less than 0.0, so log sees both zeros
            // and has to give minus infinity for each.
            if (x < c.low || x > c.high) {
                continue;
            }
            EXPECT_LE(ulpsApart(c.ours(x), c.reference(x)), c.ulps) << c.name << "(" << x << ")";
        }
    }
}

TEST(GameMath, Atan2StaysWithinTwoUlpsOfTheHostLibraryInEveryQuadrant) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    // Each pair is (y, x), in the argument order of atan2. The first four take one quadrant each,
    // and the ones with 1e300 and 1e-300 push the quotient to extremes: 1e300 / 1e-300 would be
    // 1e600, which no double can hold.
    std::vector<std::pair<double, double>> points{{1, 1},      {1, -1},     {-1, 1},       {-1, -1},
                                                  {1e-300, 1}, {1, 1e-300}, {-1e-300, -1}, {1e300, 1e-300},
                                                  {3, 4},      {0.5, -0.25}};
    for (int i = 0; i < 40000; ++i) {
        points.emplace_back(coordinate(generator), coordinate(generator));
    }
    for (auto [y, x] : points) {
        EXPECT_LE(ulpsApart(engine::math::atan2(y, x), std::atan2(y, x)), 2)
            << "atan2(" << y << ", " << x << ")";
    }
}

TEST(GameMath, PowStaysWithinAFewUlpsOfTheHostLibrary) {
    struct Range {
        double xLow, xHigh, yLow, yHigh;
        // The tolerance belongs to the range because an error in the logarithm grows with the
        // exponent that multiplies it.
        int64_t ulps;
    };
    // Easing curves raise [0, 1] to small rates; the rest reaches toward overflow, where the
    // logarithm's last bits are multiplied by hundreds.
    const Range ranges[] = {
        {0.0, 1.0, 0.0, 5.0, 1},
        {0.0, 2.0, -8.0, 8.0, 1},
        {1e-5, 1e5, -20.0, 20.0, 2},
        {0.5, 1.5, -1500.0, 1500.0, 4},
    };
    std::mt19937_64 generator(11);
    for (const Range& r : ranges) {
        // The last range runs past both ends of the doubles: 0.5 to the power -1500 is 2^1500,
        // beyond the largest double, and 0.5 to the power 1500 rounds to zero. There both
        // libraries have to agree on infinity or zero.
        std::uniform_real_distribution<double> xs(r.xLow, r.xHigh);
        std::uniform_real_distribution<double> ys(r.yLow, r.yHigh);
        for (int i = 0; i < 20000; ++i) {
            const double x = xs(generator);
            const double y = ys(generator);
            EXPECT_LE(ulpsApart(engine::math::pow(x, y), std::pow(x, y)), r.ulps)
                << "pow(" << x << ", " << y << ")";
        }
    }
    // Whole powers of small numbers are exact where the result is a double, their reciprocals
    // within one rounding.
    for (int base = -6; base <= 6; ++base) {
        // The largest result is 6^12 = 2,176,782,336, far below 2^53, so every whole power here
        // fits a double exactly. With base 0, negative powers give infinity on both sides, which
        // counts as no distance.
        for (int power = -6; power <= 12; ++power) {
            const double ours = engine::math::pow(double(base), double(power));
            const double reference = std::pow(double(base), double(power));
            // A reciprocal such as 3^-1 has no exact double, so one step is allowed there and none
            // for whole results.
            EXPECT_LE(ulpsApart(ours, reference), power >= 0 ? 0 : 1) << base << "^" << power;
        }
    }
}

TEST(GameMath, FloatVersionsRoundTheDoubleResultOnce) {
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> angle(-50.0f, 50.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The rates start above zero, so a t of exactly 0 gives 0 and not an infinity.
    std::uniform_real_distribution<float> rate(0.1f, 6.0f);
    for (int i = 0; i < 20000; ++i) {
        const float a = angle(generator);
        const float b = angle(generator);
        const float t = unit(generator);
        const float r = rate(generator);
        // Float arguments select the float overloads on both sides, and the distance is counted in
        // float steps, which are far coarser than those of a double.
        EXPECT_LE(ulpsApart(engine::math::sin(a), std::sin(a)), 1) << a;
        EXPECT_LE(ulpsApart(engine::math::cos(a), std::cos(a)), 1) << a;
        EXPECT_LE(ulpsApart(engine::math::atan2(a, b), std::atan2(a, b)), 1) << a << ", " << b;
        EXPECT_LE(ulpsApart(engine::math::pow(t, r), std::pow(t, r)), 1) << t << "^" << r;
        EXPECT_LE(ulpsApart(engine::math::exp(a), std::exp(a)), 1) << a;
        EXPECT_LE(ulpsApart(engine::math::log(t), std::log(t)), 1) << t;
    }
    // Float powers over the whole range of float results, overflow and underflow included.
    std::uniform_real_distribution<float> base(0.01f, 100.0f);
    // 100^30 is 1e60, beyond the largest float of about 3.4e38, and 0.01^30 is 1e-60, below the
    // smallest, so both ends are reached.
    std::uniform_real_distribution<float> power(-30.0f, 30.0f);
    for (int i = 0; i < 20000; ++i) {
        const float x = base(generator);
        const float y = power(generator);
        EXPECT_LE(ulpsApart(engine::math::pow(x, y), std::pow(x, y)), 1) << x << "^" << y;
    }
}

TEST(GameMath, EdgeValuesAnswerAsC) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // This is the double nearest to pi. Halving and quartering it is exact in binary, so pi / 2
    // and pi / 4 can be compared bit for bit.
    const double pi = 3.141592653589793;
    struct Case {
        const char* what;
        double got;
        double want;
    };
    namespace gm = engine::math;
    // Many rows turn on whether the exponent is an odd whole number, since only then does a
    // negative base or zero pass on its sign: pow(-0, 3) is -0, but pow(-0, 2.5) is +0. 1e300
    // counts as even, as does every double above 2^53. The exp rows straddle the last step to
    // zero: e^-745 is about 0.57 of the smallest denormal and rounds up to it, while e^-746 is
    // about 0.21 of it and rounds to zero.
    const Case cases[] = {
        {"sin(-0)", gm::sin(-0.0), -0.0},
        {"sin(inf)", gm::sin(kInf), nan},
        {"sin(nan)", gm::sin(nan), nan},
        {"cos(0)", gm::cos(0.0), 1.0},
        {"cos(-inf)", gm::cos(-kInf), nan},
        {"atan(-0)", gm::atan(-0.0), -0.0},
        {"atan(inf)", gm::atan(kInf), pi / 2},
        {"atan(-inf)", gm::atan(-kInf), -pi / 2},
        {"atan2(0, 0)", gm::atan2(0.0, 0.0), 0.0},
        {"atan2(-0, 0)", gm::atan2(-0.0, 0.0), -0.0},
        {"atan2(0, -0)", gm::atan2(0.0, -0.0), pi},
        {"atan2(-0, -0)", gm::atan2(-0.0, -0.0), -pi},
        {"atan2(0, -1)", gm::atan2(0.0, -1.0), pi},
        {"atan2(-0, -1)", gm::atan2(-0.0, -1.0), -pi},
        {"atan2(1, 0)", gm::atan2(1.0, 0.0), pi / 2},
        {"atan2(-1, -0)", gm::atan2(-1.0, -0.0), -pi / 2},
        {"atan2(inf, inf)", gm::atan2(kInf, kInf), pi / 4},
        {"atan2(inf, -inf)", gm::atan2(kInf, -kInf), 3 * pi / 4},
        {"atan2(-inf, 5)", gm::atan2(-kInf, 5.0), -pi / 2},
        {"atan2(5, inf)", gm::atan2(5.0, kInf), 0.0},
        {"atan2(-5, -inf)", gm::atan2(-5.0, -kInf), -pi},
        {"atan2(nan, 1)", gm::atan2(nan, 1.0), nan},
        {"exp(-inf)", gm::exp(-kInf), 0.0},
        {"exp(inf)", gm::exp(kInf), kInf},
        {"exp(710)", gm::exp(710.0), kInf},
        {"exp(-746)", gm::exp(-746.0), 0.0},
        {"exp(0)", gm::exp(0.0), 1.0},
        {"exp(-745)", gm::exp(-745.0), std::exp(-745.0)},
        {"log(1)", gm::log(1.0), 0.0},
        {"log(0)", gm::log(0.0), -kInf},
        {"log(-0)", gm::log(-0.0), -kInf},
        {"log(-1)", gm::log(-1.0), nan},
        {"log(inf)", gm::log(kInf), kInf},
        {"log(denorm_min)", gm::log(std::numeric_limits<double>::denorm_min()),
         std::log(std::numeric_limits<double>::denorm_min())},
        {"pow(nan, 0)", gm::pow(nan, 0.0), 1.0},
        {"pow(1, nan)", gm::pow(1.0, nan), 1.0},
        {"pow(2, nan)", gm::pow(2.0, nan), nan},
        {"pow(-1, inf)", gm::pow(-1.0, kInf), 1.0},
        {"pow(0.5, inf)", gm::pow(0.5, kInf), 0.0},
        {"pow(0.5, -inf)", gm::pow(0.5, -kInf), kInf},
        {"pow(2, inf)", gm::pow(2.0, kInf), kInf},
        {"pow(2, -inf)", gm::pow(2.0, -kInf), 0.0},
        {"pow(-0, -3)", gm::pow(-0.0, -3.0), -kInf},
        {"pow(-0, -2)", gm::pow(-0.0, -2.0), kInf},
        {"pow(-0, 3)", gm::pow(-0.0, 3.0), -0.0},
        {"pow(-0, 2.5)", gm::pow(-0.0, 2.5), 0.0},
        {"pow(0, 0.5)", gm::pow(0.0, 0.5), 0.0},
        {"pow(-inf, -3)", gm::pow(-kInf, -3.0), -0.0},
        {"pow(-inf, -2)", gm::pow(-kInf, -2.0), 0.0},
        {"pow(-inf, 3)", gm::pow(-kInf, 3.0), -kInf},
        {"pow(-inf, 2)", gm::pow(-kInf, 2.0), kInf},
        {"pow(inf, -1)", gm::pow(kInf, -1.0), 0.0},
        {"pow(-2, 0.5)", gm::pow(-2.0, 0.5), nan},
        {"pow(-2, 3)", gm::pow(-2.0, 3.0), -8.0},
        {"pow(-2, 1e300)", gm::pow(-2.0, 1e300), kInf},
        {"pow(10, 400)", gm::pow(10.0, 400.0), kInf},
        {"pow(10, -400)", gm::pow(10.0, -400.0), 0.0},
        {"pow(2, -1074)", gm::pow(2.0, -1074.0), std::numeric_limits<double>::denorm_min()},
        {"pow(2, 1023)", gm::pow(2.0, 1023.0), 0x1p1023},
        {"pow(1e-300, 1e300)", gm::pow(1e-300, 1e300), 0.0},
    };
    for (const Case& c : cases) {
        // C leaves the sign and payload of a NaN open, so any NaN will do. Every other answer must
        // match in all its bits, which includes the sign of a zero.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        } else {
            EXPECT_EQ(bitsOf(c.got), bitsOf(c.want)) << c.what << " = " << c.got << ", not " << c.want;
        }
    }
    EXPECT_EQ(bitsOf(engine::math::pow(-0.0f, 3.0f)), bitsOf(-0.0f));
    // 2^200 fits a double but not a float, whose range ends below 2^128, so narrowing the result
    // has to give infinity.
    EXPECT_EQ(engine::math::pow(2.0f, 200.0f), kInfF);
    EXPECT_EQ(engine::math::sin(-0.0f), 0.0f);
    // The comparison above holds for either zero, so the sign needs this separate check.
    EXPECT_TRUE(std::signbit(engine::math::sin(-0.0f)));
}

// The exact bits our code gives, the same on every platform and compiler: a libm slipped in for
// ours, a contracted multiply-add or a wider intermediate changes one of them. Taken where the
// game computes (its rotations, the sweep of a progress ring, its easing curves) and where the
// reductions work hardest.
TEST(GameMath, ResultsHaveTheSameBitsEverywhere) {
    namespace gm = engine::math;
    struct Case {
        const char* what;
        double value;
        uint64_t bits;
    };
    // Being close is not enough here: the first pattern is one step short of -0.5, which would be
    // 0xbfe0000000000000, and -0.5 itself would fail.
    const Case doubles[] = {
        {"sin(-0.5235987755982988)", gm::sin(-0.5235987755982988), 0xbfdfffffffffffffULL},
        {"cos(-0.5235987755982988)", gm::cos(-0.5235987755982988), 0x3febb67ae8584cabULL},
        {"sin(2.5)", gm::sin(2.5), 0x3fe326af0dcfcab0ULL},
        {"cos(100)", gm::cos(100.0), 0x3feb981dbf665fdfULL},
        {"sin(1e6)", gm::sin(1e6), 0xbfd6664b2568d867ULL},
        {"sin(1e22)", gm::sin(1e22), 0x3febf809b25497f6ULL},
        {"atan2(0.3, -0.7)", gm::atan2(0.3, -0.7), 0x4005e4c36ca0118aULL},
        {"atan2(-3, 4)", gm::atan2(-3.0, 4.0), 0xbfe4978fa3269ee1ULL},
        {"exp(1)", gm::exp(1.0), 0x4005bf0a8b14576aULL},
        {"exp(-700.5)", gm::exp(-700.5), 0xc4ff475c68ca02ULL},
        {"log(10)", gm::log(10.0), 0x40026bb1bbb55516ULL},
        {"pow(1.0001, 5000)", gm::pow(1.0001, 5000.0), 0x3ffa60fe569ca9d3ULL},
        {"pow(0.37, 2.5)", gm::pow(0.37, 2.5), 0x3fb551616d6a40d4ULL},
    };
    for (const Case& c : doubles) {
        // Hexfloat shows the value without decimal rounding, and the bits are printed in the form
        // the table uses.
        EXPECT_EQ(bitsOf(c.value), c.bits)
            << c.what << " = " << std::hexfloat << c.value << std::hex << " bits 0x" << bitsOf(c.value);
    }
    // Float results have 32-bit patterns and need a table of their own; storing them as double
    // would change the bits. 0x3f000000 is exactly 0.5, the square root of 0.25.
    struct FloatCase {
        const char* what;
        float value;
        uint32_t bits;
    };
    const FloatCase floats[] = {
        {"pow(0.3f, 2.0f)", gm::pow(0.3f, 2.0f), 0x3db851ecU},
        {"pow(0.75f, 1.0f / 3)", gm::pow(0.75f, 1.0f / 3), 0x3f689768U},
        {"pow(0.25f, 0.5f)", gm::pow(0.25f, 0.5f), 0x3f000000U},
        {"sin(1.25f)", gm::sin(1.25f), 0x3f72f0a8U},
        {"atan2(-2.5f, 0.5f)", gm::atan2(-2.5f, 0.5f), 0xbfafcb99U},
    };
    for (const FloatCase& c : floats) {
        EXPECT_EQ(bitsOf(c.value), c.bits)
            << c.what << " = " << std::hexfloat << c.value << std::hex << " bits 0x" << bitsOf(c.value);
    }
}

// Every result over 200,000 arguments a function, as one digest that the WebAssembly build must
// reach too (tests/math_wasm).
TEST(GameMath, TheDigestOfAllResultsIsTheBrowserBuilds) {
    // A mismatch tells only that some result differs, not which one; the tables above help to
    // narrow it down. The digest reached is printed in hex, and a deliberate change to the
    // functions' results has to bring the stored constant along for both builds.
    EXPECT_EQ(mathdigest::digest(), mathdigest::kMathDigest) << std::hex << mathdigest::digest();
}

}  // namespace
