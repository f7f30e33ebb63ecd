#pragma once

#include <string>

// The i-mobile full-screen ad: its spot is registered at launch and shown from the title's
// more-apps menu. Calls go to the host's services as "IMobileModule::method".
class IMobileModule {
public:
    IMobileModule() = delete;

    // The publisher's ids (5, 5 and 6 decimal digits): host settings "imobile_publisher_id",
    // "imobile_media_id" and "imobile_spot_id".
    static std::string publisherId();
    static std::string mediaId();
    static std::string spotId();

    static void registerSpotFullScreen(const std::string& publisherId, const std::string& mediaId,
                                       const std::string& spotId);
    static void showFullScreen(const std::string& spotId);
};
