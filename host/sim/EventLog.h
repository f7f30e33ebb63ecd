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

    // `event` is one object ({"audio": ...}, {"host": ...}); "t" is put in front of its fields.
    void add(const SimJson& event);

    // The events since the last take, oldest first; the log is empty afterwards.
    SimJson take();

private:
    double now_ = 0;
    std::vector<SimJson> events_;
};
