#include "engine/core/GameMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Wider intermediates (x87) would round differently from SSE and WebAssembly.
static_assert(FLT_EVAL_METHOD == 0, "float and double must be evaluated in their own precision");
static_assert(std::numeric_limits<double>::is_iec559, "the functions rely on IEEE doubles");

namespace engine::math {

namespace {

// Constants are hexadecimal so that no decimal conversion can round them differently; each was
// computed to 80 digits and split into double parts.
// π/2 in three parts of which the first two have 33 significant bits, so that k times them is
// exact for the quadrant counts k < 2^20 an argument below 1.6e6 needs.
constexpr double kPio2Hi = 0x1.921fb544p+0;
constexpr double kPio2Mid = 0x1.0b4611a6p-34;
constexpr double kPio2Lo = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
// ln 2 with a 32-bit head: k times it is exact for every binary exponent k of a double.
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kTwoThirdsHi = 0x1.5555555555555p-1;
constexpr double kTwoThirdsLo = 0x1.5555555555555p-55;
// exp overflows above ln(DBL_MAX) and is below half the smallest subnormal under this.
constexpr double kExpMax = 0x1.62e42fefa39efp+9;
constexpr double kExpMin = -0x1.74910d52d3052p+9;

// atan(i/8) for i = 0..8 as head and tail.
constexpr double kAtanHi[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};
constexpr double kAtanLo[9] = {
    0.0,
    -0x1.cd37686760c17p-59,
    0x1.8ab6e3cf7afbdp-57,
    -0x1.c63aae6f6e918p-56,
    0x1.a2b7f222f65e2p-56,
    -0x1.928df287a668fp-58,
    0x1.2419a87f2a458p-56,
    -0x1.8c34d25aadef6p-56,
    0x1.1a62633145c07p-55,
};

uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double fromBits(uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// 2^k for a normal power, -1022 <= k <= 1023.
double powerOfTwo(int k) {
    return fromBits(static_cast<uint64_t>(k + 1023) << 52);
}

// x × 2^k in at most one rounding (where the product is subnormal).
double scale(double x, int k) {
    if (k > 1023) {
        return x * powerOfTwo(1023) * powerOfTwo(k - 1023);
    }
    if (k < -1022) {
        // The first step stays normal and exact, the second rounds once into the subnormals.
        return x * powerOfTwo(k + 1000) * powerOfTwo(-1000);
    }
    return x * powerOfTwo(k);
}

// Taylor series on |r| <= π/4 + a little: the first term left out is below 2^-60 of the sum.
double sinKernel(double r) {
    const double w = r * r;
    const double p =
        -1.0 / 6 +
        w * (1.0 / 120 +
             w * (-1.0 / 5040 +
                  w * (1.0 / 362880 +
                       w * (-1.0 / 39916800 + w * (1.0 / 6227020800 + w * (-1.0 / 1307674368000 +
                                                                           w * (1.0 / 355687428096000)))))));
    return r + r * w * p;
}

double cosKernel(double r) {
    const double w = r * r;
    const double p =
        1.0 / 24 +
        w * (-1.0 / 720 + w * (1.0 / 40320 + w * (-1.0 / 3628800 +
                                                  w * (1.0 / 479001600 + w * (-1.0 / 87178291200 +
                                                                              w * (1.0 / 20922789888000))))));
    // 1 - w/2 rounds away bits that the small terms after it would keep: they are added back.
    const double half = 0.5 * w;
    const double v = 1.0 - half;
    return v + (((1.0 - v) - half) + w * w * p);
}

// x = k·π/2 + r with |r| <= about π/4; returns k mod 4.
int reduceQuarterTurns(double x, double* r) {
    if (std::fabs(x) > 0x1p30) {
        // Far beyond any angle of the game: folded exactly by a double near 2π, so that the steps
        // below stay finite. Accurate it is not, but every platform folds it alike.
        x = std::fmod(x, 2 * kPiHi);
    }
    const double k = std::round(x * kTwoOverPi);
    *r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    if (std::fabs(k) < 0x1p31) {
        return static_cast<int>(static_cast<int64_t>(k) & 3);
    }
    // A k this large is a whole number: fmod is exact.
    const double m = std::fmod(k, 4.0);
    return static_cast<int>(m < 0 ? m + 4 : m);
}

// atan on [0, 1]: from the nearest eighth c, atan a = atan c + atan((a - c) / (1 + a c)), whose
// argument is at most 1/16, where eight terms of the series suffice.
void atanUnit(double a, double* hi, double* lo) {
    const int i = static_cast<int>(std::round(a * 8));
    const double c = i / 8.0;
    const double t = (a - c) / (1.0 + a * c);
    const double w = t * t;
    const double p =
        -1.0 / 3 +
        w * (1.0 / 5 + w * (-1.0 / 7 + w * (1.0 / 9 + w * (-1.0 / 11 + w * (1.0 / 13 + w * (-1.0 / 15))))));
    *hi = kAtanHi[i];
    *lo = kAtanLo[i] + (t + t * w * p);
}

// atan of a non-negative a, not NaN, as head and tail.
void atanPositive(double a, double* hi, double* lo) {
    if (a <= 1.0) {
        atanUnit(a, hi, lo);
        return;
    }
    double h = 0;
    double l = 0;
    atanUnit(1.0 / a, &h, &l);
    *hi = kHalfPiHi - h;
    *lo = kHalfPiLo - l;
}

// exp(r) for |r| <= ln2/2 + a little: the first term left out is below 2^-57.
double expKernel(double r) {
    const double p =
        1.0 / 2 +
        r * (1.0 / 6 +
             r * (1.0 / 24 +
                  r * (1.0 / 120 +
                       r * (1.0 / 720 +
                            r * (1.0 / 5040 +
                                 r * (1.0 / 40320 +
                                      r * (1.0 / 362880 +
                                           r * (1.0 / 3628800 +
                                                r * (1.0 / 39916800 +
                                                     r * (1.0 / 479001600 + r * (1.0 / 6227020800)))))))))));
    return 1.0 + (r + r * r * p);
}

// exp(hi + lo) for a finite hi within the range where the result is neither zero nor infinite
// far beyond rounding; lo is a correction far below hi.
double expSum(double hi, double lo) {
    if (hi > kExpMax + 1) {
        return std::numeric_limits<double>::infinity();
    }
    if (hi < kExpMin - 1) {
        return 0.0;
    }
    const double k = std::round(hi * kInvLn2);
    const double r = ((hi - k * kLn2Hi) - k * kLn2Lo) + lo;
    const int n = static_cast<int>(k);
    const double e = expKernel(r);
    if (n > 1023) {
        return e * powerOfTwo(1023) * powerOfTwo(n - 1023);
    }
    return scale(e, n);
}

// Dekker's exact product: a·b = p + e, with Veltkamp's split (no fused multiply-add needed).
void split(double a, double* hi, double* lo) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    *hi = c - (c - a);
    *lo = a - *hi;
}

void twoProduct(double a, double b, double* p, double* e) {
    *p = a * b;
    double ah = 0;
    double al = 0;
    double bh = 0;
    double bl = 0;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    *e = ((ah * bh - *p) + ah * bl + al * bh) + al * bl;
}

// 2/5 + 2w/7 + 2w²/9 + ... to the term of w⁸, w = s².
double atanhTailAfterCube(double w) {
    return 2.0 / 5 +
           w * (2.0 / 7 + w * (2.0 / 9 + w * (2.0 / 11 +
                                              w * (2.0 / 13 +
                                                   w * (2.0 / 15 +
                                                        w * (2.0 / 17 + w * (2.0 / 19 + w * (2.0 / 21))))))));
}

// A positive finite x as 2^e · m with m in [√½, √2).
void decompose(double x, int* e, double* m) {
    int bias = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p54;
        bias = 54;
    }
    const uint64_t bits = bitsOf(x);
    *e = static_cast<int>(bits >> 52) - 1023 - bias;
    *m = fromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    if (*m > 0x1.6a09e667f3bcdp+0) {
        *m *= 0.5;
        *e += 1;
    }
}

// s²·(2/3 + 2s²/5 + ...) for |s| <= 0.172: 2·atanh s = 2s + s·R; the first term left out is below
// 2^-56 of the sum.
double atanhTail(double s) {
    const double w = s * s;
    return w * (2.0 / 3 + w * atanhTailAfterCube(w));
}

// Knuth's exact sum: a + b = *sum + *error.
void twoSum(double a, double b, double* sum, double* error) {
    *sum = a + b;
    const double bb = *sum - a;
    *error = (a - (*sum - bb)) + (b - bb);
}

// log of a positive finite x as head and tail, good to about 2^-70 of the value: pow multiplies
// the logarithm by up to a thousand or so before the result overflows.
void logSum(double x, double* hi, double* lo) {
    int e = 0;
    double m = 0;
    decompose(x, &e, &m);
    const double f = m - 1.0;
    // 2 + f exactly as d + dLo, then s = f / (2 + f) as s + sLo.
    const double d = 2.0 + f;
    const double dLo = f - (d - 2.0);
    const double s = f / d;
    double p = 0;
    double pe = 0;
    twoProduct(s, d, &p, &pe);
    const double sLo = (((f - p) - pe) - s * dLo) / d;
    // log m = 2s + (2/3)s³ + s⁵·(...): the first two are the bulk and are kept exact or in two
    // parts; everything after is far below them. sLo enters through the derivative 2 / (1 - s²).
    double w = 0;
    double we = 0;
    twoProduct(s, s, &w, &we);
    double cube = 0;
    double cubeLo = 0;
    twoProduct(w, s, &cube, &cubeLo);
    cubeLo += we * s;
    double third = 0;
    double thirdLo = 0;
    twoProduct(cube, kTwoThirdsHi, &third, &thirdLo);
    thirdLo += cubeLo * kTwoThirdsHi + cube * kTwoThirdsLo;
    const double rest = s * w * w * atanhTailAfterCube(w);
    double sum = 0;
    double sumLo = 0;
    twoSum(static_cast<double>(e) * kLn2Hi, 2.0 * s, &sum, &sumLo);
    double total = 0;
    double totalLo = 0;
    twoSum(sum, third, &total, &totalLo);
    const double small =
        totalLo + (sumLo + (thirdLo + (2.0 * sLo / (1.0 - w) + (rest + static_cast<double>(e) * kLn2Lo))));
    *hi = total + small;
    *lo = small - (*hi - total);
}

bool isInteger(double y) {
    return std::floor(y) == y;
}

// y is a whole number with an odd value (every double from 2^53 up is even).
bool isOddInteger(double y) {
    return isInteger(y) && std::fabs(y) < 0x1p53 && !isInteger(y * 0.5);
}

}  // namespace

double sin(double x) {
    if (std::isnan(x) || std::isinf(x)) {
        return x - x;
    }
    if (std::fabs(x) < 0x1p-27) {
        // Also keeps the sign of a zero.
        return x;
    }
    if (std::fabs(x) <= kQuarterPi) {
        return sinKernel(x);
    }
    double r = 0;
    switch (reduceQuarterTurns(x, &r)) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

double cos(double x) {
    if (std::isnan(x) || std::isinf(x)) {
        return x - x;
    }
    if (std::fabs(x) <= kQuarterPi) {
        return cosKernel(x);
    }
    double r = 0;
    switch (reduceQuarterTurns(x, &r)) {
        case 0:
            return cosKernel(r);
        case 1:
            return -sinKernel(r);
        case 2:
            return -cosKernel(r);
        default:
            return sinKernel(r);
    }
}

double atan(double x) {
    if (std::isnan(x)) {
        return x + x;
    }
    if (std::fabs(x) < 0x1p-27) {
        return x;
    }
    double hi = 0;
    double lo = 0;
    atanPositive(std::fabs(x), &hi, &lo);
    const double a = hi + lo;
    return std::signbit(x) ? -a : a;
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    const bool negativeY = std::signbit(y);
    const auto withSign = [negativeY](double a) { return negativeY ? -a : a; };
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    if (ay == 0) {
        return withSign(std::signbit(x) ? kPiHi : 0.0);
    }
    if (ax == 0) {
        return withSign(kHalfPiHi);
    }
    if (std::isinf(ay)) {
        if (std::isinf(ax)) {
            return withSign(std::signbit(x) ? 3 * kQuarterPi : kQuarterPi);
        }
        return withSign(kHalfPiHi);
    }
    if (std::isinf(ax)) {
        return withSign(std::signbit(x) ? kPiHi : 0.0);
    }
    double hi = 0;
    double lo = 0;
    if (ay > ax) {
        atanUnit(ax / ay, &hi, &lo);
        hi = kHalfPiHi - hi;
        lo = kHalfPiLo - lo;
    } else {
        atanUnit(ay / ax, &hi, &lo);
    }
    if (std::signbit(x)) {
        hi = kPiHi - hi;
        lo = kPiLo - lo;
    }
    return withSign(hi + lo);
}

double exp(double x) {
    if (std::isnan(x)) {
        return x + x;
    }
    if (x > kExpMax) {
        return std::numeric_limits<double>::infinity();
    }
    if (x < kExpMin) {
        return 0.0;
    }
    return expSum(x, 0.0);
}

double log(double x) {
    if (std::isnan(x) || x == std::numeric_limits<double>::infinity()) {
        return x + x;
    }
    if (x == 0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (x < 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    int e = 0;
    double m = 0;
    decompose(x, &e, &m);
    // log(1 + f) = 2 atanh s = f - s·(f - R): f is exact and carries most of the value.
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double ed = static_cast<double>(e);
    return ed * kLn2Hi + (f - (s * (f - atanhTail(s)) - ed * kLn2Lo));
}

double pow(double x, double y) {
    if (y == 0 || x == 1) {
        return 1.0;
    }
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    const double inf = std::numeric_limits<double>::infinity();
    const bool oddY = isOddInteger(y);
    if (std::isinf(y)) {
        const double ax = std::fabs(x);
        if (ax == 1) {
            return 1.0;
        }
        return (ax < 1) == (y < 0) ? inf : 0.0;
    }
    if (x == 0 || std::isinf(x)) {
        // 0 and infinity are each other's reciprocal; the sign survives odd powers.
        const bool large = (x == 0) == (y < 0);
        const double magnitude = large ? inf : 0.0;
        return oddY && std::signbit(x) ? -magnitude : magnitude;
    }
    bool negate = false;
    if (x < 0) {
        if (!isInteger(y)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        negate = oddY;
        x = -x;
    }
    double lhi = 0;
    double llo = 0;
    logSum(x, &lhi, &llo);
    double zhi = 0;
    double zlo = 0;
    twoProduct(y, lhi, &zhi, &zlo);
    if (std::isinf(zhi) || std::isnan(zlo)) {
        // y·log x beyond the doubles: the power overflows or underflows whatever the tail.
        const double magnitude = zhi > 0 ? inf : 0.0;
        return negate ? -magnitude : magnitude;
    }
    zlo += y * llo;
    const double result = expSum(zhi, zlo);
    return negate ? -result : result;
}

float sin(float x) {
    return static_cast<float>(sin(static_cast<double>(x)));
}

float cos(float x) {
    return static_cast<float>(cos(static_cast<double>(x)));
}

float atan(float x) {
    return static_cast<float>(atan(static_cast<double>(x)));
}

float atan2(float y, float x) {
    return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}

float exp(float x) {
    return static_cast<float>(exp(static_cast<double>(x)));
}

float log(float x) {
    return static_cast<float>(log(static_cast<double>(x)));
}

float pow(float x, float y) {
    if (x > 0 && !std::isinf(x) && !std::isinf(y) && !std::isnan(y)) {
        // A float result needs no logarithm in two parts: y·log x in double is off by at most
        // 2^-45 of the result wherever a float can hold it. The easing curves raise every frame.
        return static_cast<float>(exp(static_cast<double>(y) * log(static_cast<double>(x))));
    }
    return static_cast<float>(pow(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace engine::math
