#pragma once

#include <string>

// Share dialogs and web pages of the host.
class SocialModule {
public:
    SocialModule() = delete;

    static void openTweetDialog(const std::string& text);
    static void openLineDialog(const std::string& text);
    static void openReviewDialog();
    static void openWebMoreapps();
    static void openWebOfficial();
};
