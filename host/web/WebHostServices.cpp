#include "WebHostServices.h"

#include <emscripten/emscripten.h>

#include "app/InAppBillingManager.h"
#include "app/SavedState.h"

EM_JS(void, zelvoria_ranking_submit, (int chara, double score),
      { Module.zelvoria.ranking.submit(chara, score); });
EM_JS(void, zelvoria_ranking_present, (), { Module.zelvoria.ranking.present(); });
EM_JS(int, zelvoria_confirm, (const char* text), { return window.confirm(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, zelvoria_share, (const char* where, const char* text),
      { Module.zelvoria.share(UTF8ToString(where), UTF8ToString(text)); });

namespace {

std::string text(const std::vector<HostServices::Arg>& args, size_t index) {
    if (index < args.size()) {
        if (const auto* value = std::get_if<std::string>(&args[index])) {
            return *value;
        }
    }
    return {};
}

int number(const std::vector<HostServices::Arg>& args, size_t index) {
    if (index < args.size()) {
        if (const auto* value = std::get_if<int>(&args[index])) {
            return *value;
        }
    }
    return 0;
}

}  // namespace

WebHostServices::WebHostServices()
    : playCounts_{SavedState::get(SavedState::playCount01), SavedState::get(SavedState::playCount02)} {}

int WebHostServices::charaOfScore(const int counts[2], int seen[2], int lastChara) {
    for (int chara = 0; chara < 2; ++chara) {
        if (counts[chara] > seen[chara]) {
            lastChara = chara;
        }
        seen[chara] = counts[chara];
    }
    return lastChara;
}

void WebHostServices::call(const std::string& method, const std::vector<Arg>& args) {
    if (method == "purchaseForItemId") {
        purchase(text(args, 0));
    } else if (method == "sendRanking") {
        // The board keeps scores; the best combo has no board of its own.
        if (text(args, 0) == "rank_score" && number(args, 1) >= 0) {
            const int counts[2] = {SavedState::get(SavedState::playCount01),
                                   SavedState::get(SavedState::playCount02)};
            lastChara_ = charaOfScore(counts, playCounts_, lastChara_);
            zelvoria_ranking_submit(lastChara_, number(args, 1));
        }
    } else if (method == "presentRanking") {
        zelvoria_ranking_present();
    } else if (method == "tweet") {
        zelvoria_share("Twitter", text(args, 0).c_str());
    } else if (method == "line") {
        zelvoria_share("LINE", text(args, 0).c_str());
    }
}

void WebHostServices::purchase(const std::string& productId) {
    // The box names the pack as the shop does; an id the game does not sell, by the id itself.
    const int souls = InAppBillingManager::soulsForProduct(productId);
    const std::string pack = souls > 0 ? "少女魂×" + std::to_string(souls) : "「" + productId + "」";
    const std::string question = pack + " を購入しますか？\n(ブラウザ版: 請求はありません)";
    const bool bought = !productId.empty() && zelvoria_confirm(question.c_str()) == 1;
    pending_.push_back({bought, productId});
}

void WebHostServices::deliverPendingPurchases() {
    std::deque<PendingPurchase> ready;
    ready.swap(pending_);
    for (const auto& result : ready) {
        if (result.success) {
            InAppBillingManager::onSuccess(result.productId);
        } else {
            InAppBillingManager::onCancel();
        }
    }
}
