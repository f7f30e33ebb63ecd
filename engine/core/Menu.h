#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/WeakRef.h"

namespace engine {

class MenuItem;

// The touch priority menus get unless told otherwise; lower than every layer's default, so
// buttons are asked first.
inline constexpr int kMenuHandlerPriority = -128;

// A touch handler for its MenuItem children. It sits at its position (origin by default) and its
// items are placed in its coordinates. A touch goes to the item under it when the menu, all its
// ancestors and the item are visible and both menu and item are enabled.
class Menu : public Layer {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
    static RefPtr<Menu> create(const std::vector<MenuItem*>& items);
    bool initWithItems(const std::vector<MenuItem*>& items);
    const char* className() const override { return "Menu"; }

    void setHandlerPriority(int priority) { setTouchPriority(priority); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item the finger is on, or null.
    MenuItem* selectedItem() const { return selected_.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    // The enabled, visible item under a point in world coordinates, or null.
    MenuItem* itemForTouch(Vec2 world) const;

private:
    // Enabled, and it and every ancestor visible.
    bool takesTouches() const;

    bool enabled_ = true;
    WeakRef<MenuItem> selected_;  // the pressed child; empty once it is gone
};

}  // namespace engine
