#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "engine/core/GameMath.h"

// One number for the bits of every result of our math over 200,000 arguments of each function,
// double and float: the native build and the browser's WebAssembly must both arrive at
// kMathDigest. The arguments come from the raw draws of mt19937_64, whose sequence the C++
// standard fixes, not from a distribution, whose algorithm each library chooses.
namespace mathdigest {

constexpr uint64_t kMathDigest = 0x0aa4d1c8ec33b9d0ULL;

inline uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline uint64_t bitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline uint64_t digest() {
    namespace gm = engine::math;
    // FNV-1a over the results' bits: any one bit that differs changes the digest.
    uint64_t hash = 1469598103934665603ULL;
    const auto mix = [&hash](uint64_t v) {
        hash ^= v;
        hash *= 1099511628211ULL;
    };
    std::mt19937_64 generator(1);
    for (int i = 0; i < 200000; ++i) {
        const double x = static_cast<double>(generator() >> 11) * 0x1p-53 * 200.0 - 100.0;
        const double y = static_cast<double>(generator() >> 11) * 0x1p-53 * 20.0 - 10.0;
        const double ax = x < 0 ? -x : x;
        mix(bitsOf(gm::sin(x)));
        mix(bitsOf(gm::cos(x)));
        mix(bitsOf(gm::atan2(y, x)));
        mix(bitsOf(gm::exp(y)));
        mix(bitsOf(gm::log(ax)));
        mix(bitsOf(gm::pow(ax, y)));
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        mix(bitsOf(gm::sin(fx)));
        mix(bitsOf(gm::cos(fx)));
        mix(bitsOf(gm::atan2(fy, fx)));
        mix(bitsOf(gm::pow(fx < 0 ? -fx : fx, fy)));
    }
    return hash;
}

}  // namespace mathdigest
