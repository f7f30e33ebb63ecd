#pragma once

#include <initializer_list>
#include <vector>
#include "engine/actions/ActionInterval.h"

namespace engine {

// Parts one after the other. A part that finishes hands its leftover time to the next, and an
// instant part runs in the frame the sequence reaches it. A sequence holding an endless part
// never ends.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> parts);
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> parts);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    // Progress for an easing around the sequence: moves forward to that point of the total time.
    void update(float t) override;
    void stop() override;
    const std::vector<RefPtr<FiniteTimeAction>>& parts() const { return parts_; }

private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> parts);
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    size_t current_ = 0;
    bool started_ = false;  // whether parts_[current_] has been started
    double reached_ = 0;    // time reached through update(t)
};

}  // namespace engine
