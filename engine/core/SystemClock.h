/*
 * Implements the wall clock service with the system's real time.
 */
#pragma once

#include "engine/core/WallClock.h"

namespace engine {

class SystemClock : public WallClock {
public:
    int64_t now() const override;
};

}  // namespace engine
