/*
 * Passes the ad calls to the host by name; the media key is read from the host's settings.
 */
#include "app/AppCCloudPlugin.h"

#include "app/HostCall.h"

std::string AppCCloudPlugin::mediaKey() {
    return HostCall::setting("appc_media_key");
}

void AppCCloudPlugin::setMK_iOS(const std::string& mediaKey) {
    HostCall::module("AppCCloudPlugin::setMK_iOS", {mediaKey});
}

void AppCCloudPlugin::start() {
    HostCall::module("AppCCloudPlugin::start", {});
}
