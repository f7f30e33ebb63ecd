#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    auto layer = RefPtr<Layer>::adopt(new Layer());
    return layer->init() ? layer : nullptr;
}

Layer::~Layer() = default;

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance()->winSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateTouchRegistration();
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    if (touchRegistered_) {
        Director::instance()->touchDispatcher().setPriority(this, priority);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    updateKeypadRegistration();
}

void Layer::onEnter() {
    Node::onEnter();
    updateTouchRegistration();
    updateKeypadRegistration();
}

void Layer::onExit() {
    Node::onExit();
    updateTouchRegistration();
    updateKeypadRegistration();
}

void Layer::updateTouchRegistration() {
    const bool want = touchEnabled_ && isRunning();
    if (want == touchRegistered_) {
        return;
    }
    touchRegistered_ = want;
    auto& dispatcher = Director::instance()->touchDispatcher();
    if (want) {
        dispatcher.addHandler(this, touchPriority_);
    } else {
        dispatcher.removeHandler(this);
    }
}

void Layer::updateKeypadRegistration() {
    const bool want = keypadEnabled_ && isRunning();
    if (want == keypadRegistered_) {
        return;
    }
    keypadRegistered_ = want;
    auto& dispatcher = Director::instance()->keypadDispatcher();
    if (want) {
        dispatcher.addDelegate(this);
    } else {
        dispatcher.removeDelegate(this);
    }
}

}  // namespace engine
