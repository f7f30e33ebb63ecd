#include "SimJson.h"

#include <cmath>
#include <cstdlib>

// Header-only, so that the native and the browser build format with the same code: the browser's
// C++ library has no floating-point to_chars.
#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fmt/format.h>

namespace {

// Whole values print without a fraction; -0 prints as 0. Null when the value is not whole.
bool wholeNumber(double value, SimJson* out) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        *out = static_cast<int64_t>(value);
        return true;
    }
    return false;
}

}  // namespace

SimJson jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    SimJson whole;
    if (wholeNumber(value, &whole)) {
        return whole;
    }
    // The JSON library writes a double as its shortest round-trip decimal.
    return value;
}

SimJson jsonNumber(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    SimJson whole;
    if (wholeNumber(value, &whole)) {
        return whole;
    }
    // The float's own shortest decimal, carried as the double nearest to it: that double's
    // shortest decimal is the same text, so the line shows what the float holds.
    return std::strtod(shortestDecimal(value).c_str(), nullptr);
}

std::string shortestDecimal(float value) {
    return fmt::format("{}", value);
}

std::string jsonLine(const SimJson& value) {
    // Game texts come from our own sources, but a malformed byte must not end the run.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
