#pragma once

#include <string>

#include "app/InAppBillingDelegate.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakRef.h"

namespace engine {
class FieldWriter;
class Menu;
class Node;
class Ref;
class Touch;
}  // namespace engine

// The soul shop: five packs of souls bought for real money through the host's store. A popup
// layer: the caller adds it as a child (the parent owns it) and it removes itself when dismissed;
// it tells its parent nothing, since every purchase is written to the saved state at once.
//
// While open it swallows every touch that reaches its priority, so the screen beneath stays still.
// Fields are public so that the runner and the tests read them under their own names.
class ItemshopLayer : public engine::Layer, public InAppBillingDelegate {
public:
    // Touch priorities (lower is asked first): the layer itself sits just above the engine's
    // default menus, its own menus above it.
    static constexpr int kTouchPriority = -129;
    static constexpr int kItemMenuPriority = -130;
    static constexpr int kConfirmMenuPriority = -132;
    static constexpr int kLoadingMenuPriority = -132;
    // Tags and z-orders of the three dim layers on the shop layer: view, confirmation, overlay.
    static constexpr int kViewTag = 0;
    static constexpr int kConfirmTag = 1;
    static constexpr int kLoadingTag = 2;
    static constexpr int kPackCount = 5;
    // Seconds between a success and the view that shows the new soul count.
    static constexpr float kRebuildDelay = 1.0f;

    // A new shop, or null when the layer cannot be initialised. The caller adds it as a child.
    static engine::RefPtr<ItemshopLayer> create();
    bool init() override;

    virtual void initView();
    virtual void buttonPurchaseItem1Callback(engine::Ref* sender);
    virtual void buttonPurchaseItem2Callback(engine::Ref* sender);
    virtual void buttonPurchaseItem3Callback(engine::Ref* sender);
    virtual void buttonPurchaseItem4Callback(engine::Ref* sender);
    virtual void buttonPurchaseItem5Callback(engine::Ref* sender);
    // The store's answers, on the engine's thread. `productId` is the id the store reports,
    // which decides the souls credited (not the pack that was asked for).
    void onSuccess(const std::string& productId) override;
    void onCancel() override;

    void comfirmDaialog();
    void bombPurchase();
    void buttonCancelComfirmCallback();
    void buttonCancelLoadingCallback();
    void menuCloseCallback(engine::Ref* sender);

    // Claims every touch: nothing under the shop hears one while it is open.
    bool onTouchBegan(engine::Touch* touch) override;
    // A shop off the stage hands the store's answers back to the bridge, which credits them.
    void onExit() override;

    const char* className() const override { return "ItemshopLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;
    engine::Node* fieldNode(const std::string& name) const override;

    // The product id the store is asked for, for packs 1 … 5; empty outside them.
    static std::string productIdForPack(int pack);

    bool soundFlag = false;
    int packType = 0;   // 1 … 5 once a pack was tapped
    int soulCount = 0;  // soulKey as read when the view was last built
    // The view's menu; empty while the view is being rebuilt.
    engine::WeakRef<engine::Menu> itemMenu;
    // Owned: a success may arrive after the confirmation is gone, and re-enabling this menu must
    // then still be safe.
    engine::RefPtr<engine::Menu> confirmMenu;

private:
    void rebuildView(float dt);
    void playButtonSound() const;
    // The message box for a pack number that no button sets; true when `packType` is a pack.
    bool checkPackType() const;
};
