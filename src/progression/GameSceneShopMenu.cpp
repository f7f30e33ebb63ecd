/*
 * Puts a shop menu over the battle screen and leads from it to one of two shops. The opening
 * callback raises a dim layer holding a framed popup and keeps it in shopLayer, through which the
 * closing code finds the frame again. resultMenu is disabled on opening and enabled again in
 * removeLayer3, which the dismiss button and both purchase buttons reach through the close
 * callback.
 */
#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "battle/GameScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "shop/BombShopLayer.h"
#include "shop/ItemshopLayer.h"

using engine::Director;

namespace {

constexpr int kZShopMenu = 14;
// Serves twice: as the frame's child tag on the dim layer and as the tag of the closing action on
// the frame. The two lookups are separate, so the shared number does not clash.
constexpr int kTagShopMenuFrame = 49;
// Shops opened from the shop menu sit under the continue offer's own shop (z 17).
constexpr int kZMenuShop = 15;

}  // namespace

void GameScene::buttonItemshopCallback(engine::Ref* /*sender*/) {
    Dialog::playButtonSound(soundOn);
    // The buttons underneath must not react while the popup is up; removeLayer3 undoes this.
    if (resultMenu) {
        resultMenu->setEnabled(false);
    }
    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), kZShopMenu);
    shopLayer = dim.get();
    if (engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame("daialog_frame_03.png")) {
        Dialog::addAt(dim.get(), frame.get(), 0.5f, 0.5f, 0, kTagShopMenuFrame);
        if (auto title = Dialog::createPicture("text_shop_menu.png")) {
            Dialog::addAt(frame.get(), title.get(), 0.5f, 0.72f);
        }
        for (float fy : {0.5f, 0.25f}) {
            if (auto fuse = Dialog::createPicture("fuse_02.png")) {
                Dialog::addAt(frame.get(), fuse.get(), 0.5f, fy);
            }
        }
        // The three buttons reach their callbacks through the virtual table, as the shops'
        // subclasses expect.
        Dialog::addButtons(frame.get(),
                           {
                               {"button_dismiss.png", 0.88f, 0.88f,
                                [this](engine::Ref* sender) { buttonItemshopCloseCallback(sender); }},
                               {"button_shop_soul.png", 0.5f, 0.5f,
                                [this](engine::Ref* sender) { buttonPurchaseSoulCallback(sender); }},
                               {"button_shop_bomb.png", 0.5f, 0.25f,
                                [this](engine::Ref* sender) { buttonPurchaseBombCallback(sender); }},
                           });
    }
    GoogleAnalyticsTracker::sendEvent("GameScene", "Button", "shop", 1);
}

void GameScene::buttonItemshopCloseCallback(engine::Ref* /*sender*/) {
    engine::LayerColor* layer = shopLayer.get();
    engine::Node* frame = layer != nullptr ? layer->getChildByTag(kTagShopMenuFrame) : nullptr;
    if (frame == nullptr) {
        // Nothing popped up (the frame was missing): nothing to shrink.
        removeLayer3();
        return;
    }
    // Pressed while it already shrinks: the first close finishes the job.
    if (frame->getActionByTag(kTagShopMenuFrame) != nullptr) {
        return;
    }
    auto close = Animation::popCloseAnimation(this, [this](engine::Node*) { removeLayer3(); });
    // The tag has to be set for the check above to recognise a running close; without it a second
    // press would start another shrink.
    close->setTag(kTagShopMenuFrame);
    frame->runAction(close);
}

// Ends each close, either at once when no frame was found or from the animation's callback. The
// menu is enabled even if the layer is already gone.
void GameScene::removeLayer3() {
    if (engine::LayerColor* layer = shopLayer.get()) {
        layer->removeAllChildren(true);
        layer->removeFromParentAndCleanup(true);
    }
    if (resultMenu) {
        resultMenu->setEnabled(true);
    }
}

void GameScene::buttonPurchaseSoulCallback(engine::Ref* sender) {
    Dialog::playButtonSound(soundOn);
    buttonItemshopCloseCallback(sender);
    if (auto shop = ItemshopLayer::create()) {
        // The shop opens while the menu is still shrinking; z 15 against the menu's 14 puts it on
        // top.
        addChild(shop.get(), kZMenuShop);
    }
}

void GameScene::buttonPurchaseBombCallback(engine::Ref* sender) {
    Dialog::playButtonSound(soundOn);
    buttonItemshopCloseCallback(sender);
    if (auto shop = BombShopLayer::create()) {
        addChild(shop.get(), kZMenuShop);
    }
}

void GameScene::removeLayer(engine::Node* layer) {
    if (layer != nullptr) {
        layer->removeFromParentAndCleanup(true);
    }
}
