/*
 * Shows one of a button's pictures according to whether it is pressed and enabled. The pictures
 * are child nodes, and each change of state or picture ends in updateImages(), which works out
 * visibility and tint afresh from the current flags.
 */
#include "engine/core/MenuItemSprite.h"

namespace engine {

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                              Callback callback) {
    auto item = RefPtr<MenuItemSprite>::adopt(new MenuItemSprite());
    return item->initWithImages(normal, selected, disabled, std::move(callback)) ? item : nullptr;
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal || !initWithCallback(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Setting the same picture again must not remove it, as that could release its last reference
    // before it is added back.
    if (slot == image) {
        return;
    }
    if (slot) {
        // This gives up the item's reference, so the old picture may be destroyed here; the slot
        // is overwritten right after.
        removeChild(slot, true);
    }
    slot = image;
    if (image) {
        // Pictures fill the item from its bottom-left corner.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    // The outgoing picture gets its own colour back before it leaves. With the flag cleared,
    // updateImages() can save and tint the new picture's colour if the item is still pressed.
    if (tinted_ && normal_) {
        normal_->setColor(normalColor_);
        tinted_ = false;
    }
    replaceImage(normal_, image);
    // The normal picture alone decides the content size, and with it the area the menu hit-tests.
    if (normal_) {
        setContentSize(normal_->contentSize());
    }
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImages();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::updateImages() {
    if (!normal_) {
        return;
    }
    const bool pressed = isSelected() && isEnabled();
    const bool showDisabled = !isEnabled() && disabled_;
    const bool showSelected = pressed && selected_;
    const bool tint = pressed && !selected_;
    // The colour is touched only when the tint changes: saving it again while tinted would record
    // the grey as the picture's own.
    if (tint != tinted_) {
        if (tint) {
            normalColor_ = normal_->color();
            normal_->setColor(kSelectedTint);
        } else {
            normal_->setColor(normalColor_);
        }
        tinted_ = tint;
    }
    normal_->setVisible(!showDisabled && !showSelected);
    if (selected_) {
        selected_->setVisible(showSelected);
    }
    if (disabled_) {
        disabled_->setVisible(showDisabled);
    }
}

}  // namespace engine
