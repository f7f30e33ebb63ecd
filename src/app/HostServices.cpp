/*
 * Keeps one process-wide services pointer; installing another simply replaces it.
 */
#include "app/HostServices.h"

namespace {
HostServices* installed = nullptr;  // not owned, see setHostServices
}

void setHostServices(HostServices* services) {
    installed = services;
}

HostServices* hostServices() {
    return installed;
}
