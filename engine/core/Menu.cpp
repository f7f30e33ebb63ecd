/*
 * Turns one finger's touch into a press of one of the menu's child items. A touch is claimed only
 * when it begins on an item; moves then shift the highlight from item to item, and the end of the
 * touch activates whichever item is highlighted at that moment. The weakly held selection carries
 * the state between these steps, and leaving the stage drops it.
 */
#include "engine/core/Menu.h"

#include "engine/core/MenuItem.h"
#include "engine/core/Touch.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return create(std::vector<MenuItem*>{});
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    return create(std::vector<MenuItem*>(items));
}

RefPtr<Menu> Menu::create(const std::vector<MenuItem*>& items) {
    auto menu = RefPtr<Menu>::adopt(new Menu());
    return menu->initWithItems(items) ? menu : nullptr;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setTouchPriority(kMenuHandlerPriority);
    setTouchEnabled(true);
    for (MenuItem* item : items) {
        addChild(item);
    }
    return true;
}

MenuItem* Menu::itemForTouch(Vec2 world) const {
    // The scan follows drawing order and stops at the first hit, so of two overlapping items the
    // one with the lower z wins.
    for (Node* child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // In the item's own space its scale and the menu's are both applied.
        const Vec2 local = item->convertToNodeSpace(world);
        const Size s = item->contentSize();
        if (Rect{0, 0, s.width, s.height}.containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::takesTouches() const {
    if (!enabled_ || !isVisible()) {
        return false;
    }
    for (const Node* p = parent(); p; p = p->parent()) {
        if (!p->isVisible()) {
            return false;
        }
    }
    return true;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!takesTouches()) {
        return false;
    }
    MenuItem* item = itemForTouch(touch->location());
    if (!item) {
        return false;
    }
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* now = itemForTouch(touch->location());
    if (now == selected_.get()) {
        return;
    }
    // Off every item `now` is null: the old item loses its highlight, and sliding back onto an
    // item selects again.
    if (MenuItem* old = selected_.get()) {
        old->unselected();
    }
    selected_ = now;
    if (now) {
        now->selected();
    }
}

void Menu::onTouchEnded(Touch*) {
    if (MenuItem* item = selected_.get()) {
        // Cleared before the callback runs, so a callback that removes the menu leaves onExit
        // nothing to unselect.
        selected_.reset();
        // The selection is weak, so this reference keeps the item alive through the hooks below.
        RefPtr<MenuItem> keep(item);
        item->unselected();
        // Disabled or hidden while the finger was down (a dialog opened meanwhile): no press.
        if (takesTouches() && item->isVisible()) {
            item->activate();
        }
    }
}

void Menu::onTouchCancelled(Touch*) {
    if (MenuItem* item = selected_.get()) {
        selected_.reset();
        item->unselected();
    }
}

void Menu::onExit() {
    if (MenuItem* item = selected_.get()) {
        item->unselected();
        selected_.reset();
    }
    Layer::onExit();
}

}  // namespace engine
