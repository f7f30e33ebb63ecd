#pragma once

#include "engine/core/MenuItem.h"

namespace engine {

// A button made of up to three pictures: normal, selected (pressed) and disabled. A missing
// selected picture shows the normal one tinted grey; a missing disabled one shows the normal one.
class MenuItemSprite : public MenuItem {
public:
    static constexpr Color3B kSelectedTint{150, 150, 150};

    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled = nullptr,
                                         Callback callback = {});
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Callback callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);
    const char* className() const override { return "MenuItemSprite"; }

    // Children of the item; each pointer valid while the item holds it.
    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    Node* disabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImages();

    Node* normal_ = nullptr;    // child
    Node* selected_ = nullptr;  // child
    Node* disabled_ = nullptr;  // child
    Color3B normalColor_;       // the normal picture's own colour, restored after the tint
    bool tinted_ = false;
};

}  // namespace engine
