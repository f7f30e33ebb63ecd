/*
 * Builds a bare screen carrying the soul shop or the bomb shop, and reports the shop's state
 * beside its own touch count. The scene factory goes through createWithShop to initWithShop, which
 * adds the shop as a child and keeps a weak reference to it. dumpFields and fieldNode test that
 * reference each time, because an open shop can remove itself.
 */
#include "shop/ShopStage.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/Scene.h"
#include "shop/BombShopLayer.h"
#include "shop/ItemshopLayer.h"

engine::RefPtr<engine::Scene> ShopStage::sceneWithShop(Shop which) {
    auto scene = engine::Scene::create();
    if (auto stage = createWithShop(which)) {
        scene->addChild(stage.get());
    }
    return scene;
}

engine::RefPtr<ShopStage> ShopStage::createWithShop(Shop which) {
    auto stage = engine::makeRef<ShopStage>();
    return stage->initWithShop(which) ? stage : nullptr;
}

bool ShopStage::initWithShop(Shop which) {
    if (!engine::Layer::init()) {
        return false;
    }
    // The default priority of an ordinary screen, below every menu and popup.
    setTouchEnabled(true);
    engine::RefPtr<engine::Layer> opened;
    if (which == Shop::Soul) {
        opened = ItemshopLayer::create();
    } else {
        opened = BombShopLayer::create();
    }
    if (!opened) {
        return false;
    }
    addChild(opened.get());
    // The child list owns the shop from here: `opened` lets go on return, so `shop` empties once
    // the layer is removed.
    shop = opened.get();
    return true;
}

bool ShopStage::onTouchBegan(engine::Touch*) {
    ++touchesBelow;
    return true;
}

void ShopStage::dumpFields(engine::FieldWriter& out) const {
    out.field("touchesBelow", touchesBelow);
    const engine::Layer* open = shop.get();
    out.field("shop", std::string(open != nullptr ? open->className() : ""));
    if (open != nullptr) {
        open->dumpFields(out);
    }
}

engine::Node* ShopStage::fieldNode(const std::string& name) const {
    engine::Layer* open = shop.get();
    if (open == nullptr) {
        return nullptr;
    }
    return name == "shop" ? open : open->fieldNode(name);
}
