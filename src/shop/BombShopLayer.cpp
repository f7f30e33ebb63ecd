#include "shop/BombShopLayer.h"

#include "app/Dialog.h"

engine::RefPtr<BombShopLayer> BombShopLayer::create() {
    auto layer = engine::makeRef<BombShopLayer>();
    return layer->init() ? layer : nullptr;
}

bool BombShopLayer::init() {
    Dialog::showNotice("ショップは準備中です。");
    return false;
}
