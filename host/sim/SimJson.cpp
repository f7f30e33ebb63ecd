#include "SimJson.h"

#include <cmath>

SimJson jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    double rounded = std::round(value * 1000.0) / 1000.0;
    if (rounded == 0) {
        return 0;  // no "-0"
    }
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < 1e15) {
        return static_cast<int64_t>(rounded);
    }
    return rounded;
}

std::string jsonLine(const SimJson& value) {
    // Game texts come from our own sources, but a malformed byte must not end the run.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
