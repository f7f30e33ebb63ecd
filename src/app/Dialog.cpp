/*
 * Builds dialog parts from picture names and lays them out by fractions of a parent's size. Popup
 * frames and buttons get their pictures through one lookup, and a missing picture travels up as
 * null, so callers can leave that piece out. Nodes are handed over as counted references until a
 * parent takes them.
 */
#include "app/Dialog.h"

#include "app/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace Dialog {

engine::RefPtr<engine::LayerColor> createDimLayer() {
    const engine::Size win = engine::Director::instance()->winSize();
    return engine::LayerColor::create(engine::Color4B{0, 0, 0, 127}, win.width, win.height);
}

engine::RefPtr<engine::Sprite> createPicture(const std::string& name) {
    // The cache is asked first, so an atlas frame wins over an image file of the same name.
    if (engine::Director::instance()->spriteFrameCache().spriteFrameByName(name) != nullptr) {
        return engine::Sprite::createWithSpriteFrameName(name);
    }
    return engine::Sprite::create(name);
}

engine::RefPtr<engine::Sprite> createPopUpFrame(const std::string& name) {
    engine::RefPtr<engine::Sprite> frame = createPicture(name);
    if (frame) {
        // The pop-up action scales towards 1 from the current scale, so without this there would
        // be no growth to see.
        frame->setScale(0);
        frame->runAction(Animation::popUpAnimation());
    }
    return frame;
}

engine::RefPtr<engine::MenuItemSprite> createButton(const std::string& picture,
                                                    engine::MenuItem::Callback callback) {
    // The name is looked up twice, which gives the item a separate sprite for each state.
    return createButton(picture, picture, std::move(callback));
}

engine::RefPtr<engine::MenuItemSprite> createButton(const std::string& normal, const std::string& pressed,
                                                    engine::MenuItem::Callback callback) {
    engine::RefPtr<engine::Sprite> normalPicture = createPicture(normal);
    // Only the normal picture is required; a missing pressed one is passed on as null.
    if (!normalPicture) {
        return nullptr;
    }
    engine::RefPtr<engine::Sprite> pressedPicture = createPicture(pressed);
    return engine::MenuItemSprite::create(normalPicture.get(), pressedPicture.get(), nullptr,
                                          std::move(callback));
}

// For a parent of 400 x 300, fractions (0.5, 0.25) give the point (200, 75).
void placeIn(engine::Node* node, const engine::Node* parent, float fx, float fy) {
    const engine::Size size = parent->contentSize();
    node->setPosition(fx * size.width, fy * size.height);
}

void addAt(engine::Node* parent, engine::Node* child, float fx, float fy, int z, int tag) {
    if (parent == nullptr || child == nullptr) {
        return;
    }
    placeIn(child, parent, fx, fy);
    if (tag == engine::kInvalidTag) {
        parent->addChild(child, z);
    } else {
        parent->addChild(child, z, tag);
    }
}

engine::Menu* addButtons(engine::Node* frame, std::vector<Button> buttons, int z, int tag) {
    auto menu = engine::Menu::create();
    // With the menu at the frame's origin, positions worked out from the frame's size hold for the
    // items inside the menu.
    menu->setPosition(0, 0);
    for (Button& button : buttons) {
        if (auto item = createButton(button.picture, std::move(button.callback))) {
            placeIn(item.get(), frame, button.fx, button.fy);
            menu->addChild(item.get(), 0, button.tag);
        }
    }
    frame->addChild(menu.get(), z, tag);
    // The frame holds the menu by now, so this plain pointer is usable only while the menu stays
    // in the tree.
    return menu.get();
}

void playButtonSound(bool soundOn) {
    if (soundOn) {
        engine::Director::instance()->audio().playEffect("se_button.mp3");
    }
}

void showNotice(const std::string& text) {
    engine::Director::instance()->messageBox(text, "お知らせ");
}

}  // namespace Dialog
