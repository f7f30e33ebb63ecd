#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// A repeat count that never ends.
inline constexpr unsigned kRepeatForever = 0xFFFFFFFF;

// Every timer and per-frame update, called in the order they were scheduled. A timer's identity
// is its target together with its key.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The first call comes when the accumulated time reaches `delay` (or `interval` when delay is
    // 0), then one every `interval`; `repeat` n means n + 1 calls. Interval 0 calls every frame.
    // Scheduling an already scheduled key only changes its interval.
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                  unsigned repeat, float delay);
    // Calls target->update(dt) every frame.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll();

    // Timers added during a call start in the next frame; removed ones are not called again.
    void update(float dt);

    static const std::string& updateKey();

private:
    struct Timer;
    void purgeRemoved();
    std::vector<std::unique_ptr<Timer>> timers_;
    bool updating_ = false;
};

}  // namespace engine
