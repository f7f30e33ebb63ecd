/*
 * Makes a node as large as the director's window size, which is read once, when init runs.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    auto scene = RefPtr<Scene>::adopt(new Scene());
    return scene->init() ? scene : nullptr;
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance()->winSize());
    return true;
}

}  // namespace engine
