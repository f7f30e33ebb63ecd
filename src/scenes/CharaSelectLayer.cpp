#include "scenes/CharaSelectLayer.h"

#include "battle/GameScene.h"
#include "engine/core/Director.h"

engine::RefPtr<CharaSelectLayer> CharaSelectLayer::createWithParam(int chara, int gameMode) {
    auto layer = engine::makeRef<CharaSelectLayer>();
    return layer->initWithParam(chara, gameMode) ? layer : nullptr;
}

engine::RefPtr<engine::Scene> CharaSelectLayer::sceneWithParam(int chara, int gameMode) {
    auto scene = engine::Scene::create();
    if (auto layer = createWithParam(chara, gameMode)) {
        scene->addChild(layer.get());
    }
    return scene;
}

engine::RefPtr<engine::Scene> CharaSelectLayer::scene() {
    return sceneWithParam(0, 1);
}

bool CharaSelectLayer::initWithParam(int /*chara*/, int mode) {
    if (!engine::Layer::init()) {
        return false;
    }
    gameMode = mode;
    return true;
}

void CharaSelectLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    engine::Director::instance()->replaceScene(GameScene::sceneWithParam(0, gameMode));
}
