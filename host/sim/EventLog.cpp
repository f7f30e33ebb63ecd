/*
 * Queues JSON events stamped with the current simulated time until a take drains them.
 */
#include "EventLog.h"

void EventLog::add(const SimJson& event) {
    SimJson stamped = SimJson::object();
    stamped["t"] = jsonNumber(now_);
    for (auto it = event.begin(); it != event.end(); ++it) {
        // An event's own "t" would replace the stamp.
        stamped[it.key()] = it.value();
    }
    events_.push_back(std::move(stamped));
}

SimJson EventLog::take() {
    SimJson list = SimJson::array();
    for (SimJson& event : events_) {
        list.push_back(std::move(event));
    }
    events_.clear();
    return list;
}
