#pragma once

#include "engine/core/Scene.h"

namespace engine {

// A scene that shows the change from the running scene to `inScene` over `duration` seconds.
// While it runs, the outgoing scene has heard onExitTransitionDidStart and the incoming one
// onEnter; at its end the outgoing one hears onExit and the incoming onEnterTransitionDidFinish,
// and the incoming scene becomes the running one. Touches are not dispatched meanwhile.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float duration, RefPtr<Scene> inScene);
    const char* className() const override { return "TransitionScene"; }

    float duration() const { return duration_; }
    Scene* inScene() const { return in_.get(); }
    Scene* outScene() const { return out_.get(); }
    // Set by the director when the transition starts.
    void setOutScene(RefPtr<Scene> out) { out_ = std::move(out); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) const override;

    // Called when the animation is over; asks the director to put the incoming scene in place.
    void finish();

protected:
    // Runs the effect's actions on the two scenes; the base calls finish() after `duration`.
    virtual void startEffect() {}
    // Restores what the effect changed on the scenes.
    virtual void resetScenes();
    // Whether the incoming scene is drawn over the outgoing one.
    virtual bool inSceneOnTop() const { return true; }

private:
    float duration_ = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    bool finished_ = false;
};

}  // namespace engine
