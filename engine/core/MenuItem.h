#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace engine {

// A button inside a Menu. Anchored at its centre; the menu hit-tests its content rectangle.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = {});
    MenuItem();
    bool initWithCallback(Callback callback);
    const char* className() const override { return "MenuItem"; }

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls back when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    // The content rectangle in the menu's coordinates (scale not applied).
    Rect rect() const;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
