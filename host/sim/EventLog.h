#pragma once

#include <vector>

#include "SimJson.h"

// What happened since the last `log` query, in order, each event stamped with the simulated time
// at which it happened. Every source reports on the engine's thread.
class EventLog {
public:
    // Simulated seconds since the run started; stamps the events added from now on.
    void setTime(double seconds) { now_ = seconds; }
    double time() const { return now_; }

    // `event` is one object ({"audio": ...}, {"host": ...}); "t" is put in front of its fields
    // when the log is taken, so that a run that never reads its log pays for no copy.
    void add(SimJson event);

    // The events since the last take, oldest first; the log is empty afterwards.
    SimJson take();

private:
    struct Stamped {
        double time;
        SimJson event;
    };

    double now_ = 0;
    std::vector<Stamped> events_;
};
