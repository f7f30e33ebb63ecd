#pragma once

#include <string>

// The AppC Cloud ad SDK, started once at launch. Its calls go to the host's services as
// "AppCCloudPlugin::method"; how the SDK fetches and shows ads is the host's business.
class AppCCloudPlugin {
public:
    AppCCloudPlugin() = delete;

    // The publisher's media key (40 hexadecimal characters), setting "appc_media_key" of the host.
    static std::string mediaKey();

    static void setMK_iOS(const std::string& mediaKey);
    static void start();
};
