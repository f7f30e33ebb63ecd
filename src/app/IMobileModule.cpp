/*
 * Reads the ad ids from the host's settings and forwards ad requests as module calls, which go to
 * HostServices even when a Java VM is present. Callers pass the ids in themselves; neither request
 * looks them up.
 */
#include "app/IMobileModule.h"

#include "app/HostCall.h"

std::string IMobileModule::publisherId() {
    return HostCall::setting("imobile_publisher_id");
}

std::string IMobileModule::mediaId() {
    return HostCall::setting("imobile_media_id");
}

std::string IMobileModule::spotId() {
    return HostCall::setting("imobile_spot_id");
}

void IMobileModule::registerSpotFullScreen(const std::string& publisherId, const std::string& mediaId,
                                           const std::string& spotId) {
    HostCall::module("IMobileModule::registerSpotFullScreen", {publisherId, mediaId, spotId});
}

void IMobileModule::showFullScreen(const std::string& spotId) {
    HostCall::module("IMobileModule::showFullScreen", {spotId});
}
