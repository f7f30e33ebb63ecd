#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "AnalyticsLog.h"
#include "BattleRecorder.h"
#include "DesktopUi.h"
#include "HostSettings.h"
#include "RankingBoard.h"
#include "app/HostServices.h"

// The Android activity's services as a desktop can offer them: a store dialog, the game server's
// ranking board (sent in the background, kept when offline),
// share texts on the clipboard, web pages in the browser, analytics and ad calls in a log file.
class DesktopHostServices : public HostServices {
public:
    // Where a purchase result goes (the game's native purchase callbacks).
    struct PurchaseSink {
        std::function<void(const std::string& productId)> success;
        std::function<void()> cancel;
    };

    // `ui` is not owned and must outlive this object. Files live in `dataDir`. Scores go to the
    // game server set with setServerBaseUrl before this is made; the settings store must be set.
    DesktopHostServices(DesktopUi* ui, HostSettings settings, const std::string& dataDir, PurchaseSink sink);

    void call(const std::string& method, const std::vector<Arg>& args) override;
    std::string setting(const std::string& name) const override;

    // Purchase results wait for the start of the next frame: the shop asks for a purchase from
    // inside its button callback and must not hear the answer before that call has returned.
    void deliverPendingPurchases();

    // Blocks until the ranking's sender has tried every score it holds (tests, end of session).
    void waitForRanking() { ranking_.waitUntilTried(); }

    // The battles' recorder (not owned; null: none), whose replay goes with each score.
    void setBattles(const BattleRecorder* battles) { battles_ = battles; }

private:
    struct PendingPurchase {
        bool success;
        std::string productId;
    };

    void purchase(const std::string& productId);
    void sendRanking(const std::string& board, int value);
    void presentRanking();
    void share(const std::string& where, const std::string& text);
    void openSetting(const std::string& key);

    DesktopUi* ui_;  // not owned
    HostSettings settings_;
    RankingBoard ranking_;
    AnalyticsLog analytics_;
    PurchaseSink sink_;
    std::deque<PendingPurchase> pending_;
    const BattleRecorder* battles_ = nullptr;  // not owned
    int64_t combo_ = -1;                       // the best combo the results sent just before their score
};
