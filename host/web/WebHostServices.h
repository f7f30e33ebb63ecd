#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/HostServices.h"

// The Android activity's services as a page can offer them: the serving game server's ranking
// board (sent by the page in the background, kept in the browser's storage while it cannot be
// sent, under a player id the browser keeps), a store dialog, share texts on the clipboard, web
// pages in a new tab. Analytics and ads have no page of their own and are dropped.
class WebHostServices : public HostServices {
public:
    WebHostServices();

    void call(const std::string& method, const std::vector<Arg>& args) override;

    // Purchase results wait for the start of the next frame: the shop asks for a purchase from
    // inside its button callback and must not hear the answer before that call has returned.
    void deliverPendingPurchases();

    // The heroine a score belongs to (0 or 1): the game tells the board only the value, and each
    // battle adds one to the chosen heroine's play count, so the count that grew names her.
    // `counts` are the play counts now; `seen` those last looked at, updated here.
    static int charaOfScore(const int counts[2], int seen[2], int lastChara);

private:
    struct PendingPurchase {
        bool success;
        std::string productId;
    };

    void purchase(const std::string& productId);

    std::deque<PendingPurchase> pending_;
    int playCounts_[2];
    int lastChara_ = 0;
};
