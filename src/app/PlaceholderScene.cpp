/*
 * Builds a static scene in two steps: create makes the object and returns null if init fails. Only
 * the base scene's failure stops init; a background or name that could not be created is left out.
 */
#include "app/PlaceholderScene.h"

#include "app/TextSize.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Sprite.h"

engine::RefPtr<PlaceholderScene> PlaceholderScene::create() {
    auto scene = engine::makeRef<PlaceholderScene>();
    return scene->init() ? scene : nullptr;
}

bool PlaceholderScene::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    engine::Director* director = engine::Director::instance();
    const engine::Size win = director->winSize();
    // The title's background lives in the title's atlas.
    director->spriteFrameCache().addSpriteFramesWithFile("atras_top_init.plist");
    if (auto background = engine::Sprite::createWithSpriteFrameName("bg_top.jpg")) {
        // Positions are fractions of the window size, so the layout follows it; the name sits at
        // 30 percent of the height.
        background->setPosition(win.width * 0.5f, win.height * 0.5f);
        addChild(background.get(), 0);
    }
    if (auto name = engine::LabelTTF::create("Zelvoria", "HiraKakuProN-W6", TextSize::forBase(48 * 1.5f))) {
        name->setPosition(win.width * 0.5f, win.height * 0.3f);
        addChild(name.get(), 1);
    }
    return true;
}
