#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/MenuItem.h"

namespace engine {

// A button that steps through its sub-items, showing one at a time. Activation moves to the next
// sub-item first, then calls back.
class MenuItemToggle : public MenuItem {
public:
    static RefPtr<MenuItemToggle> create(Callback callback, std::initializer_list<MenuItem*> items);
    static RefPtr<MenuItemToggle> create(Callback callback, const std::vector<MenuItem*>& items);
    bool initWithItems(Callback callback, const std::vector<MenuItem*>& items);
    const char* className() const override { return "MenuItemToggle"; }

    unsigned selectedIndex() const { return index_; }
    void setSelectedIndex(unsigned index);
    MenuItem* selectedItem() const;
    const std::vector<RefPtr<MenuItem>>& subItems() const { return items_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<RefPtr<MenuItem>> items_;  // owned; the shown one is also a child
    unsigned index_ = 0;
};

}  // namespace engine
