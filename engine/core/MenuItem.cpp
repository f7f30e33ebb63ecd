#include "engine/core/MenuItem.h"

namespace engine {

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    auto item = RefPtr<MenuItem>::adopt(new MenuItem());
    return item->initWithCallback(std::move(callback)) ? item : nullptr;
}

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
}

bool MenuItem::initWithCallback(Callback callback) {
    callback_ = std::move(callback);
    return init();
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        // The callback may remove this item (and its menu); keep both until it returns.
        RefPtr<MenuItem> keep(this);
        auto callback = callback_;
        callback(this);
    }
}

Rect MenuItem::rect() const {
    const Size s = contentSize();
    return Rect{position() - Vec2{anchorPoint().x * s.width, anchorPoint().y * s.height}, s};
}

}  // namespace engine
