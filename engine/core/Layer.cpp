/*
 * Keeps a layer's place in the touch and keypad dispatchers in step with two conditions, enabled
 * and running. The setters and onEnter()/onExit() all end in the two update methods, which compare
 * the wanted state with a registered flag and call the dispatcher only on a change. Switches may
 * therefore be set in any order, before or after the layer enters.
 */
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
    // On a layer that is not running this registers nothing; onEnter() does it later from the
    // stored flag.
    updateTouchRegistration(isRunning());
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    // Otherwise the stored value is enough, since it is handed over when the handler is added.
    if (touchRegistered_) {
        Director::instance()->touchDispatcher().setPriority(this, priority);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    updateKeypadRegistration(isRunning());
}

void Layer::onEnter() {
    // Registered before the children enter, so a layer comes before the layers inside it among
    // handlers of equal priority.
    updateTouchRegistration(true);
    // True is passed in place of isRunning() because Node::onEnter() has not run yet.
    updateKeypadRegistration(true);
    Node::onEnter();
}

void Layer::onExit() {
    // False is passed outright, so the layer stops listening before Node::onExit() runs.
    updateTouchRegistration(false);
    updateKeypadRegistration(false);
    Node::onExit();
}

void Layer::updateTouchRegistration(bool running) {
    const bool want = touchEnabled_ && running;
    if (want == touchRegistered_) {
        return;
    }
    // Set before the dispatcher is called, so a nested call would already see the new state and
    // return.
    touchRegistered_ = want;
    auto& dispatcher = Director::instance()->touchDispatcher();
    if (want) {
        dispatcher.addHandler(this, touchPriority_);
    } else {
        dispatcher.removeHandler(this);
    }
}

void Layer::updateKeypadRegistration(bool running) {
    const bool want = keypadEnabled_ && running;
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
