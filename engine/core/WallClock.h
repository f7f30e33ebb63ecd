#pragma once

#include <cstdint>

namespace engine {

// The device's clock, as a service so tests can set it.
class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since the Unix epoch.
    virtual int64_t now() const = 0;
};

}  // namespace engine
