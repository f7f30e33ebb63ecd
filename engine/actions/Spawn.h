#pragma once

#include <initializer_list>
#include <vector>
#include "engine/actions/ActionInterval.h"

namespace engine {

// Parts all at once, in the order given each frame; it lasts as long as the longest part. A spawn
// holding an endless part never ends.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> parts);
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> parts);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    // Progress for an easing around the spawn: moves forward to that point of the total time.
    void update(float t) override;
    void stop() override;
    const std::vector<RefPtr<FiniteTimeAction>>& parts() const { return parts_; }

private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> parts);
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    // One byte a part, not std::vector<bool>: every frame reads each part's flag, and a byte needs
    // no masking. Empty until the spawn starts.
    std::vector<unsigned char> finished_;
    double reached_ = 0;
};

}  // namespace engine
