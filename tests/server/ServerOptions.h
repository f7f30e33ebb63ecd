#pragma once

#include <string>

#include "GameServer.h"

// Options for a test server: these three, the rest as the defaults (the boards in memory).
inline GameServer::Options serverOptions(const std::string& bind, int port, const std::string& zone) {
    GameServer::Options options;
    options.bind = bind;
    options.port = port;
    options.zone = zone;
    return options;
}
