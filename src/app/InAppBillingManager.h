#pragma once

#include <string>

class InAppBillingDelegate;

// Store purchases: the request goes to the host; the result comes back through the native
// callbacks to the one registered delegate. Results arrive on the engine's thread.
class InAppBillingManager {
public:
    InAppBillingManager() = delete;

    static void purchaseForItemId(const std::string& productId);

    // Replaces the registered delegate. Not owned: a delegate unregisters itself when destroyed.
    static void setDelegate(InAppBillingDelegate* delegate);
    static InAppBillingDelegate* delegate();

    // A success goes to the delegate. With none registered (the shop was closed while the store
    // was busy) the souls are credited here and flushed, so that a paid purchase is never lost.
    // A success delivered again for a request already answered is dropped (and reported), so that
    // each paid purchase is credited once; ids never requested in this run are taken as they come.
    static void onSuccess(const std::string& productId);
    // A cancellation goes to the delegate; with none it changes nothing.
    static void onCancel();

    // Souls a product id is worth; 0 for an id the game does not sell.
    static int soulsForProduct(const std::string& productId);

private:
    static void purchaseForItemIdJni(const std::string& productId);
};
