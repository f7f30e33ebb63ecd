/*
 * Keeps the one process-wide pointer to the host's services and reads call arguments by position
 * and type.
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

// A missing index or an argument of another type gives an empty string, so nothing is thrown.
std::string HostServices::textArg(const std::vector<Arg>& args, size_t index) {
    const auto* value = index < args.size() ? std::get_if<std::string>(&args[index]) : nullptr;
    return value != nullptr ? *value : std::string();
}

int HostServices::numberArg(const std::vector<Arg>& args, size_t index) {
    const auto* value = index < args.size() ? std::get_if<int>(&args[index]) : nullptr;
    return value != nullptr ? *value : 0;
}
