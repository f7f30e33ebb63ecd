#include "scenes/Title.h"

#include "app/Dialog.h"
#include "app/TextSize.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Sprite.h"

engine::RefPtr<Title> Title::create() {
    auto layer = engine::makeRef<Title>();
    return layer->init() ? layer : nullptr;
}

engine::RefPtr<engine::Scene> Title::scene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer.get());
    }
    return scene;
}

bool Title::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::Director* director = engine::Director::instance();
    const engine::Size win = director->winSize();
    director->spriteFrameCache().addSpriteFramesWithFile("atras_top_init.plist");
    if (auto background = Dialog::createPicture("bg_top.jpg")) {
        background->setPosition(win.width * 0.5f, win.height * 0.5f);
        addChild(background.get(), 0);
    }
    if (auto name = engine::LabelTTF::create("Zelvoria", "HiraKakuProN-W6", TextSize::forBase(48 * 1.5f))) {
        name->setPosition(win.width * 0.5f, win.height * 0.3f);
        addChild(name.get(), 1);
    }
    return true;
}
