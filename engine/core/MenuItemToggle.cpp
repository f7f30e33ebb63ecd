/*
 * Steps through a list of sub-items, keeping only the current one in the tree. The list holds a
 * reference on each, so a hidden sub-item survives without a parent. Sub-items are children of the
 * toggle and not of the menu, so presses reach them only when the toggle passes them on.
 */
#include "engine/core/MenuItemToggle.h"

namespace engine {

RefPtr<MenuItemToggle> MenuItemToggle::create(Callback callback, std::initializer_list<MenuItem*> items) {
    return create(std::move(callback), std::vector<MenuItem*>(items));
}

RefPtr<MenuItemToggle> MenuItemToggle::create(Callback callback, const std::vector<MenuItem*>& items) {
    auto toggle = RefPtr<MenuItemToggle>::adopt(new MenuItemToggle());
    return toggle->initWithItems(std::move(callback), items) ? toggle : nullptr;
}

bool MenuItemToggle::initWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(std::move(callback))) {
        return false;
    }
    for (MenuItem* item : items) {
        if (item) {
            items_.emplace_back(item);
        }
    }
    if (items_.empty()) {
        return false;
    }
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) {
        return;
    }
    MenuItem* next = items_[index].get();
    if (next->parent() != this) {
        // The index still names the old sub-item here, which is why it is updated only after the
        // swap.
        if (MenuItem* shown = selectedItem(); shown && shown->parent() == this) {
            removeChild(shown, false);
        }
        addChild(next);
    }
    index_ = index;
    const Size size = next->contentSize();
    setContentSize(size);
    // Sub-items are centre-anchored by default, so one of 100 by 40 placed at (50, 20) exactly
    // covers the toggle.
    next->setPosition(size.width / 2, size.height / 2);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return index_ < items_.size() ? items_[index_].get() : nullptr;
}

void MenuItemToggle::activate() {
    if (isEnabled()) {
        // Wraps at the end: with three sub-items, index 2 goes to (2 + 1) % 3 = 0.
        setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    // The menu unselects before it activates, so the highlight leaves the old sub-item before the
    // index moves on.
    if (MenuItem* item = selectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are switched too, so the next one shown is in the same state.
    for (const auto& item : items_) {
        item->setEnabled(enabled);
    }
}

}  // namespace engine
