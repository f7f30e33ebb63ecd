#include "DesktopHostServices.h"

#include <iostream>

#include "app/InAppBillingManager.h"
#include "app/LobiInterface.h"
#include "app/ServerClock.h"

namespace {

// Ad-module calls carry the publisher's keys and ids, which must not land in a log file in the
// clear: with maskTexts their texts are written as "***".
std::string describe(const std::string& method, const std::vector<HostServices::Arg>& args,
                     bool maskTexts = false) {
    std::string line = method;
    for (const auto& arg : args) {
        line += ' ';
        if (maskTexts && std::holds_alternative<std::string>(arg)) {
            line += "\"***\"";
        } else if (const auto* value = std::get_if<std::string>(&arg)) {
            // One call stays one line of the log.
            std::string quoted = "\"";
            for (char c : *value) {
                if (c == '\n') {
                    quoted += "\\n";
                } else if (c == '"' || c == '\\') {
                    quoted += '\\';
                    quoted += c;
                } else {
                    quoted += c;
                }
            }
            line += quoted + "\"";
        } else {
            line += std::to_string(std::get<int>(arg));
        }
    }
    return line;
}

}  // namespace

DesktopHostServices::DesktopHostServices(DesktopUi* ui, HostSettings settings, const std::string& dataDir,
                                         PurchaseSink sink)
    : ui_(ui),
      settings_(std::move(settings)),
      ranking_(serverUrl(""), dataDir, settings_.playerName()),
      analytics_(dataDir + "/analytics.log"),
      sink_(std::move(sink)) {}

void DesktopHostServices::sendRanking(const std::string& board, int value) {
    if (board == "rank_combo") {
        // The results send the best combo first, then the score: both go to the board together.
        combo_ = value;
        analytics_.append(describe("ranking", {board, value}));
    } else if (board == "rank_score") {
        // The board is per heroine but the call names only the board: the battle that ended
        // told the game's ranking whose result this is just before.
        ranking_.submit(LobiInterface::rankedChara(), value, combo_,
                        battles_ ? battles_->replayToThisFrame() : std::string());
        combo_ = -1;
    } else {
        // The board keeps scores; the best combo is recorded here only.
        analytics_.append(describe("ranking", {board, value}));
    }
}

void DesktopHostServices::presentRanking() {
    const std::string page = ranking_.pageUrl();
    if (page.empty() || !ui_->openWebPage(page)) {
        ui_->showMessage("ランキング", ranking_.localTopTen());
    }
}

std::string DesktopHostServices::setting(const std::string& name) const {
    return settings_.value(name);
}

void DesktopHostServices::call(const std::string& method, const std::vector<Arg>& args) {
    if (method == "purchaseForItemId") {
        purchase(textArg(args, 0));
    } else if (method == "sendRanking") {
        sendRanking(textArg(args, 0), numberArg(args, 1));
    } else if (method == "presentRanking") {
        presentRanking();
    } else if (method == "tweet") {
        share("Twitter", textArg(args, 0));
    } else if (method == "line") {
        share("LINE", textArg(args, 0));
    } else if (method == "review") {
        openSetting("review_url", "レビュー");
    } else if (method == "webview") {
        openSetting("moreapps_url", "おすすめアプリ");
    } else if (method == "official") {
        openSetting("official_url", "公式サイト");
    } else if (method == "sendAppView" || method == "sendEvent") {
        analytics_.append(describe(method, args));
    } else if (method == "viewAdmob" || method == "hideAdmob" || method == "showGameFeatJNI" ||
               method.find("::") != std::string::npos) {
        // Ads have no desktop form; the log shows that the game asked for them.
        analytics_.append("ad " + describe(method, args, true));
    } else {
        analytics_.append("unknown " + describe(method, args));
    }
}

void DesktopHostServices::purchase(const std::string& productId) {
    // The box names the pack as the shop does; an id the game does not sell, by the id itself.
    const int souls = InAppBillingManager::soulsForProduct(productId);
    const std::string pack = souls > 0 ? "少女魂×" + std::to_string(souls) : "「" + productId + "」";
    const bool bought = !productId.empty() &&
                        ui_->confirm("ストア", pack + " を購入しますか？\n(デスクトップ版: 請求はありません)",
                                     "購入する", "キャンセル");
    analytics_.append(describe(bought ? "purchase ok" : "purchase cancel", {productId}));
    pending_.push_back({bought, productId});
}

void DesktopHostServices::deliverPendingPurchases() {
    // A result's handler may ask for another purchase; that one waits for the next frame.
    std::deque<PendingPurchase> ready;
    ready.swap(pending_);
    for (const auto& result : ready) {
        if (result.success) {
            if (sink_.success) {
                sink_.success(result.productId);
            }
        } else if (sink_.cancel) {
            sink_.cancel();
        }
    }
}

void DesktopHostServices::share(const std::string& where, const std::string& shareText) {
    if (ui_->copyToClipboard(shareText)) {
        ui_->showMessage(where, where + " に投稿する文をクリップボードにコピーしました。\n\n" + shareText);
    } else {
        ui_->showMessage(where, "クリップボードを使えませんでした。\n\n" + shareText);
    }
}

void DesktopHostServices::openSetting(const std::string& key, const std::string& page) {
    const std::string url = settings_.value(key);
    if (url.empty()) {
        // The player can do nothing about a publisher value: the box says only that the page is
        // not there, and the one who set the game up finds the key in the terminal.
        ui_->showMessage(page, "このページは現在ご利用いただけません。");
        if (unsetPagesTold_.insert(key).second) {
            std::cerr << "zelvoria: " << key << " is not set in settings.ini; the " << page
                      << " page has nowhere to go\n";
        }
        return;
    }
    if (!ui_->openWebPage(url)) {
        ui_->showMessage(page, "ページを開けませんでした:\n" + url);
    }
}
