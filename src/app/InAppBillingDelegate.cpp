/*
 * Unregisters a dying delegate only if it is still the current one, so its replacement stays
 * registered.
 */
#include "app/InAppBillingDelegate.h"

#include "app/InAppBillingManager.h"

InAppBillingDelegate::~InAppBillingDelegate() {
    if (InAppBillingManager::delegate() == this) {
        InAppBillingManager::setDelegate(nullptr);
    }
}
