#include "WebHostServices.h"

#include <emscripten/emscripten.h>

#include "BattleRecorder.h"
#include "SessionRecorder.h"
#include "app/InAppBillingManager.h"
#include "app/LobiInterface.h"

EM_JS(void, zelvoria_ranking_submit, (int chara, double score, double combo, const char* replay),
      { Module.zelvoria.ranking.submit(chara, score, combo, UTF8ToString(replay)); });
EM_JS(void, zelvoria_ranking_present, (), { Module.zelvoria.ranking.present(); });
EM_JS(int, zelvoria_confirm, (const char* text), { return window.confirm(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, zelvoria_share, (const char* where, const char* text),
      { Module.zelvoria.share(UTF8ToString(where), UTF8ToString(text)); });

void WebHostServices::sendRanking(const std::string& board, int value) {
    if (board == "rank_combo") {
        // The results send the best combo first, then the score: both go to the board together.
        combo_ = value;
    } else if (board == "rank_score" && value >= 0) {
        // The board is per heroine but the call names only the board: the battle that ended told
        // the game's ranking whose result this is just before.
        const std::string replay = battles_->replayToThisFrame();
        zelvoria_ranking_submit(LobiInterface::rankedChara(), value, combo_, replay.c_str());
        combo_ = -1;
    }
}

void WebHostServices::call(const std::string& method, const std::vector<Arg>& args) {
    if (method == "purchaseForItemId") {
        purchase(textArg(args, 0));
    } else if (method == "sendRanking") {
        sendRanking(textArg(args, 0), numberArg(args, 1));
    } else if (method == "presentRanking") {
        zelvoria_ranking_present();
    } else if (method == "tweet") {
        zelvoria_share("Twitter", textArg(args, 0).c_str());
    } else if (method == "line") {
        zelvoria_share("LINE", textArg(args, 0).c_str());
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
            battles_->input()->command("purchase ok " + SessionRecorder::quote(result.productId));
            InAppBillingManager::onSuccess(result.productId);
        } else {
            battles_->input()->command("purchase cancel");
            InAppBillingManager::onCancel();
        }
    }
}
