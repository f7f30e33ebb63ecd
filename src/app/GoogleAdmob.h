#pragma once

// The host's banner ad.
class GoogleAdmob {
public:
    GoogleAdmob() = delete;

    static void viewAdmob();
    static void hideAdmob();
};
