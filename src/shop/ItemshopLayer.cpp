#include "shop/ItemshopLayer.h"

#include "app/Dialog.h"

engine::RefPtr<ItemshopLayer> ItemshopLayer::create() {
    auto layer = engine::makeRef<ItemshopLayer>();
    return layer->init() ? layer : nullptr;
}

bool ItemshopLayer::init() {
    Dialog::showNotice("ショップは準備中です。");
    return false;
}
