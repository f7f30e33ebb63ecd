#include "app/InAppBillingManager.h"

#include <array>
#include <utility>

#include "app/HostCall.h"
#include "app/InAppBillingDelegate.h"
#include "app/SavedState.h"

namespace {

InAppBillingDelegate* registered = nullptr;  // not owned, see setDelegate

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
