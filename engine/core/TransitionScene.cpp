#include "engine/core/TransitionScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, RefPtr<Scene> inScene) {
    if (!inScene || !Scene::init()) {
        return false;
    }
    duration_ = duration;
    in_ = std::move(inScene);
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::instance()->touchDispatcher().setDispatchEvents(false);
    if (out_) {
        out_->onExitTransitionDidStart();
    }
    in_->onEnter();
    startEffect();
    // Raw `this` is safe: the action manager holds this scene while the action runs.
    TransitionScene* self = this;
    runAction(Sequence::create({DelayTime::create(duration_), CallFunc::create([self] { self->finish(); })}));
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::instance()->touchDispatcher().setDispatchEvents(true);
    if (out_ && out_->isRunning()) {
        out_->onExit();
    }
    if (Director::instance()->nextScene() == in_.get()) {
        in_->onEnterTransitionDidFinish();
    } else if (in_->isRunning()) {
        // Replaced by some other scene before the end: the incoming one never arrives.
        in_->onExitTransitionDidStart();
        in_->onExit();
        in_->cleanup();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_) {
        out_->cleanup();
    }
}

void TransitionScene::finish() {
    // Not on screen any more (another transition took over) or another scene is already on its
    // way: the change asked for later wins over this one's incoming scene.
    Director* director = Director::instance();
    if (finished_ || director->runningScene() != this ||
        (director->nextScene() && director->nextScene() != in_.get())) {
        return;
    }
    finished_ = true;
    resetScenes();
    if (out_) {
        out_->setVisible(false);
    }
    director->replaceScene(in_);
}

void TransitionScene::resetScenes() {
    for (Scene* scene : {in_.get(), out_.get()}) {
        if (!scene) {
            continue;
        }
        scene->stopAllActions();
        scene->setVisible(true);
        scene->setPosition(0, 0);
        scene->setScale(1);
        scene->setRotation(0);
        scene->setAnchorPoint({0.5f, 0.5f});
        scene->setOpacity(255);
        scene->setCascadeOpacityEnabled(false);
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentWorld,
                            uint8_t parentOpacity) const {
    Scene* first = inSceneOnTop() ? out_.get() : in_.get();
    Scene* second = inSceneOnTop() ? in_.get() : out_.get();
    if (first) {
        first->visit(renderer, parentWorld, parentOpacity);
    }
    if (second) {
        second->visit(renderer, parentWorld, parentOpacity);
    }
}

}  // namespace engine
