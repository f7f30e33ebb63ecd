#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/HostServices.h"

class BattleRecorder;

// The Android activity's services as a page can offer them: the serving game server's ranking
// board (each score with its battle's replay, sent by the page in the background, kept in the
// browser's storage while it cannot be sent, under a player id the browser keeps), a store
// dialog, share texts on the clipboard, the board's page in a new tab. Analytics and ads have no
// page of their own and are dropped.
class WebHostServices : public HostServices {
public:
    // `battles` is not owned and must outlive this object: the battles' recordings, which the
    // scores are sent with and the purchases are recorded in.
    explicit WebHostServices(BattleRecorder* battles) : battles_(battles) {}

    void call(const std::string& method, const std::vector<Arg>& args) override;

    // Purchase results wait for the start of the next frame: the shop asks for a purchase from
    // inside its button callback and must not hear the answer before that call has returned.
    void deliverPendingPurchases();

private:
    struct PendingPurchase {
        bool success;
        std::string productId;
    };

    void purchase(const std::string& productId);
    void sendRanking(const std::string& board, int value);

    BattleRecorder* battles_;  // not owned
    std::deque<PendingPurchase> pending_;
    int combo_ = -1;  // the best combo the results sent just before their score; -1: none yet
};
