#pragma once

#include "engine/core/Node.h"

namespace engine {

class Touch;

enum class TouchMode { OneByOne };

// A full-window node that can take touches and the Android keys. It is registered with the
// dispatchers only while it is running and enabled.
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    ~Layer() override;
    bool init() override;
    const char* className() const override { return "Layer"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode) { touchMode_ = mode; }
    TouchMode touchMode() const { return touchMode_; }
    // Lower priorities are asked first.
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Returning true claims the touch: its moves and end then come here only.
    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    void onEnter() override;
    void onExit() override;

private:
    void updateTouchRegistration(bool running);
    void updateKeypadRegistration(bool running);

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::OneByOne;
    int touchPriority_ = 0;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
};

}  // namespace engine
