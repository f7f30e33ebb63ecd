#pragma once

#include <string>

// Receives the results of a store purchase through InAppBillingManager. A delegate that is
// destroyed while registered unregisters itself, so a late result never reaches a dead object.
class InAppBillingDelegate {
public:
    virtual ~InAppBillingDelegate();

    // `productId` is the id the store reports.
    virtual void onSuccess(const std::string& productId) { (void)productId; }
    virtual void onCancel() {}
};
