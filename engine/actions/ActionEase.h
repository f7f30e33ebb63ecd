// Included again from the list at the end of ActionInterval.h, so guarded below its includes.
#include "engine/actions/ActionInterval.h"

#ifndef ENGINE_ACTIONS_ACTIONEASE_H
#define ENGINE_ACTIONS_ACTIONEASE_H

namespace engine {

// Runs an interval action with its progress reshaped by an easing curve.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* inner() const { return inner_.get(); }
    // The curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(RefPtr<ActionInterval> action);

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine

#endif  // ENGINE_ACTIONS_ACTIONEASE_H
