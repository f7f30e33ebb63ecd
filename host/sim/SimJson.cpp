#include "SimJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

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
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

std::string jsonLine(const SimJson& value) {
    // Game texts come from our own sources, but a malformed byte must not end the run.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
