// Built with em++ and run under node by this folder's test: the browser build's math must give
// the native build's bits.
#include <cinttypes>
#include <cstdio>

#include "tests/math_wasm/MathDigest.h"

int main() {
    const uint64_t got = mathdigest::digest();
    std::printf("%016" PRIx64 "\n", got);
    if (got != mathdigest::kMathDigest) {
        std::fprintf(stderr, "math digest %016" PRIx64 ", the native build's is %016" PRIx64 "\n", got,
                     mathdigest::kMathDigest);
        return 1;
    }
    return 0;
}
