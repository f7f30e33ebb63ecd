#pragma once

#include <string>

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakRef.h"

namespace engine {
class FieldWriter;
class LabelTTF;
class Menu;
class Node;
class Ref;
class Touch;
}  // namespace engine

class ItemshopLayer;

// The item exchange shop: souls exchanged for packs of the five item bombs, in a grid of one row
// per bomb and one column per pack size (3, 10, 20). A popup layer: the caller adds it as a child
// (the parent owns it) and it removes itself when dismissed; every exchange is written to the
// saved state when it happens, so closing saves nothing and tells the parent nothing.
//
// While open it swallows every touch that reaches its priority. Fields are public so that the
// runner and the tests read them under their own names.
class BombShopLayer : public engine::Layer {
public:
    // Touch priorities (lower is asked first).
    static constexpr int kTouchPriority = -129;
    static constexpr int kGridMenuPriority = -131;
    static constexpr int kDismissMenuPriority = -132;
    static constexpr int kConfirmMenuPriority = -133;
    // Tags on the shop layer: the view and the confirmation; the soul shop opened from the
    // confirmation and the shortage toast stand on top at z-order 6.
    static constexpr int kViewTag = 0;
    static constexpr int kConfirmTag = 2;
    static constexpr int kPopupZ = 6;
    // Tag of the grid panel of pack p (1 … 15) on the frame: kPanelTagBase + p.
    static constexpr int kPanelTagBase = 100;
    static constexpr int kRowCount = 5;
    static constexpr int kPackCount = 15;

    // A new shop, or null when the layer cannot be initialised. The caller adds it as a child.
    static engine::RefPtr<BombShopLayer> create();
    bool init() override;

    virtual void initView();
    virtual void buttonPurchaseGold1Callback(engine::Ref* sender);
    virtual void buttonPurchaseGold2Callback(engine::Ref* sender);
    virtual void buttonPurchaseGold3Callback(engine::Ref* sender);
    virtual void buttonPurchaseBig1Callback(engine::Ref* sender);
    virtual void buttonPurchaseBig2Callback(engine::Ref* sender);
    virtual void buttonPurchaseBig3Callback(engine::Ref* sender);
    virtual void buttonPurchaseSweep1Callback(engine::Ref* sender);
    virtual void buttonPurchaseSweep2Callback(engine::Ref* sender);
    virtual void buttonPurchaseSweep3Callback(engine::Ref* sender);
    virtual void buttonPurchaseRemote1Callback(engine::Ref* sender);
    virtual void buttonPurchaseRemote2Callback(engine::Ref* sender);
    virtual void buttonPurchaseRemote3Callback(engine::Ref* sender);
    virtual void buttonPurchaseEnergy1Callback(engine::Ref* sender);
    virtual void buttonPurchaseEnergy2Callback(engine::Ref* sender);
    virtual void buttonPurchaseEnergy3Callback(engine::Ref* sender);

    void comfirmDaialog();
    void bombPurchase();
    void soulPurchase();
    void buttonCancelComfirmCallback();
    void toastShortOfSoul();
    void menuCloseCallback(engine::Ref* sender);

    // Claims every touch: nothing under the shop hears one while it is open.
    bool onTouchBegan(engine::Touch* touch) override;
    // Notices the soul shop closing, to give the grid its touches back.
    void removeChild(engine::Node* child, bool cleanup = true) override;

    const char* className() const override { return "BombShopLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;
    engine::Node* fieldNode(const std::string& name) const override;

    // Pack p's cost in souls and the pieces it adds; 0 outside 1 … 15.
    static int costOfPack(int pack);
    static int piecesOfPack(int pack);

    bool soundFlag = false;
    // Owned item bombs: the layer's own copies, which the grid shows.
    int goldCount = 0;
    int bigCount = 0;
    int sweepCount = 0;
    int remoteCount = 0;
    int energyCount = 0;
    int soulCount = 0;
    int packType = 0;  // 1 … 15 once a pack was tapped
    // In the confirmation; empty while none is open.
    engine::WeakRef<engine::LabelTTF> ownedLabel;
    engine::WeakRef<engine::LabelTTF> soulLabel;

private:
    void playButtonSound() const;
    bool checkPackType() const;
    int& countOfRow(int row);
    // The grid and the dismiss button take touches only while nothing stands in front of them.
    void updateViewMenus();

    engine::WeakRef<engine::Menu> gridMenu;
    engine::WeakRef<engine::Menu> dismissMenu;
    engine::WeakRef<engine::Menu> confirmMenu;
    // The soul shop opened from the confirmation, while it is open; owned by this layer's tree.
    engine::WeakRef<ItemshopLayer> soulShop;
};
