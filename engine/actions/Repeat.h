// Included again from the list at the end of ActionInterval.h, so guarded below its includes.
#include "engine/actions/ActionInterval.h"
#include "engine/core/Scheduler.h"

#ifndef ENGINE_ACTIONS_REPEAT_H
#define ENGINE_ACTIONS_REPEAT_H

namespace engine {

// An action `times` times in a row, each run starting with the leftover time of the one before.
// With kRepeatForever it never ends.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    // Progress for an easing around a finite repeat.
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* inner() const { return inner_.get(); }
    unsigned times() const { return times_; }
    unsigned completed() const { return completed_; }

protected:
    Repeat(RefPtr<FiniteTimeAction> action, unsigned times);

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
    double reached_ = 0;
};

}  // namespace engine

#endif  // ENGINE_ACTIONS_REPEAT_H
