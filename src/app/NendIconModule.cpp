/*
 * Takes the icon ids from the host's settings and sends each icon request as a module call,
 * bypassing the activity even inside a Java VM.
 */
#include "app/NendIconModule.h"

#include <cmath>

#include "app/HostCall.h"

std::string NendIconModule::iconApiKey() {
    return HostCall::setting("nend_icon_api_key");
}

std::string NendIconModule::iconSpotId() {
    return HostCall::setting("nend_icon_spot_id");
}

void NendIconModule::createNADIconLoader(const std::string& apiKey, const std::string& spotId) {
    HostCall::module("NendIconModule::createNADIconLoader", {apiKey, spotId});
}

void NendIconModule::createNADIconView(float x, float y) {
    // A call argument can hold only a string or an int. lround takes halves away from zero: 10.5
    // becomes 11.
    HostCall::module("NendIconModule::createNADIconView",
                     {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
}

void NendIconModule::load() {
    HostCall::module("NendIconModule::load", {});
}

void NendIconModule::hideNADIconView() {
    HostCall::module("NendIconModule::hideNADIconView", {});
}

void NendIconModule::release() {
    HostCall::module("NendIconModule::release", {});
}
