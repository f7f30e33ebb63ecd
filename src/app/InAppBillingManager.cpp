#include "app/InAppBillingManager.h"

#include <array>
#include <iostream>
#include <map>
#include <set>
#include <utility>

#include "app/HostCall.h"
#include "app/InAppBillingDelegate.h"
#include "app/SavedState.h"

namespace {

InAppBillingDelegate* registered = nullptr;  // not owned, see setDelegate

// Requests sent this run and not yet answered by a success, by product id; and every id requested
// this run. A success for an id that was requested but has no open request left is the store
// delivering one result again: crediting it would give souls nobody paid for. A success for an id
// never requested this run (a purchase the store finished after a restart) is credited as usual.
// A cancel closes no request: the store may still complete the purchase and report it late.
std::map<std::string, int> openRequests;
std::set<std::string> requestedIds;

// The 13-soul pack is asked for as "soul.07" but may be reported under its retired id "soul.02":
// both answer the same request, or a repeated "soul.02" would pass for a purchase never asked for.
std::string requestOf(const std::string& productId) {
    return productId == "jp.co.pavlotte.zelvoria.soul.02" ? "jp.co.pavlotte.zelvoria.soul.07" : productId;
}

// True when this success answers a request (or no request for its id was ever made); false for a
// repeated delivery, which is reported and goes nowhere.
bool acceptResult(const std::string& reportedId) {
    const std::string productId = requestOf(reportedId);
    if (!requestedIds.count(productId)) {
        return true;
    }
    const auto open = openRequests.find(productId);
    if (open == openRequests.end()) {
        std::cerr << "purchases: a further success for \"" << reportedId
                  << "\" answers no open request; it is not credited again\n";
        return false;
    }
    if (--open->second == 0) {
        openRequests.erase(open);
    }
    return true;
}

// The 13-soul pack is sold as "soul.07"; the store may still report the retired "soul.02" for it.
constexpr std::array<std::pair<const char*, int>, 6> kSoulPacks{{
    {"jp.co.pavlotte.zelvoria.soul.01", 5},
    {"jp.co.pavlotte.zelvoria.soul.02", 13},
    {"jp.co.pavlotte.zelvoria.soul.03", 30},
    {"jp.co.pavlotte.zelvoria.soul.04", 75},
    {"jp.co.pavlotte.zelvoria.soul.06", 500},
    {"jp.co.pavlotte.zelvoria.soul.07", 13},
}};

}  // namespace

void InAppBillingManager::purchaseForItemId(const std::string& productId) {
    if (!productId.empty()) {
        requestedIds.insert(requestOf(productId));
        ++openRequests[requestOf(productId)];
    }
    purchaseForItemIdJni(productId);
}

void InAppBillingManager::purchaseForItemIdJni(const std::string& productId) {
    HostCall::activity("purchaseForItemId", "(Ljava/lang/String;)V", {productId});
}

void InAppBillingManager::setDelegate(InAppBillingDelegate* delegate) {
    registered = delegate;
}

InAppBillingDelegate* InAppBillingManager::delegate() {
    return registered;
}

void InAppBillingManager::onSuccess(const std::string& productId) {
    if (!acceptResult(productId)) {
        return;
    }
    if (registered != nullptr) {
        registered->onSuccess(productId);
        return;
    }
    const int souls = soulsForProduct(productId);
    if (souls > 0) {
        SavedState::add(SavedState::soulKey, souls);
        SavedState::flush();
    }
}

void InAppBillingManager::onCancel() {
    if (registered != nullptr) {
        registered->onCancel();
    }
}

int InAppBillingManager::soulsForProduct(const std::string& productId) {
    for (const auto& [id, souls] : kSoulPacks) {
        if (productId == id) {
            return souls;
        }
    }
    return 0;
}
