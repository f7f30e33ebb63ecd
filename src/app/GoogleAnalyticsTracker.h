#pragma once

#include <string>

// Analytics of the host: the screen each scene shows and the buttons pressed.
class GoogleAnalyticsTracker {
public:
    GoogleAnalyticsTracker() = delete;

    static void sendAppView(const std::string& screenName);
    static void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value);
};
