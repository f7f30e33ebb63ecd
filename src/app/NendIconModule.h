#pragma once

#include <string>

// The nend icon ads of the results and the galleries. Calls go to the host's services as
// "NendIconModule::method"; the host decides how icons load and show.
class NendIconModule {
public:
    NendIconModule() = delete;

    // The publisher's icon api key (40 hexadecimal characters) and spot id (6 decimal digits):
    // host settings "nend_icon_api_key" and "nend_icon_spot_id".
    static std::string iconApiKey();
    static std::string iconSpotId();

    static void createNADIconLoader(const std::string& apiKey, const std::string& spotId);
    // `x`, `y`: the icon's position in points from the bottom left, rounded to whole points.
    static void createNADIconView(float x, float y);
    static void load();
    static void hideNADIconView();
    static void release();
};
