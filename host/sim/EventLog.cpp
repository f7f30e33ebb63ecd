/*
 * Stores each event untouched beside its time and builds the printable objects only in take, which
 * moves the values out of the stored events.
 */
#include "EventLog.h"

void EventLog::add(SimJson event) {
    events_.push_back(Stamped{now_, std::move(event)});
}

SimJson EventLog::take() {
    SimJson list = SimJson::array();
    for (Stamped& stamped : events_) {
        SimJson line = SimJson::object();
        line["t"] = jsonNumber(stamped.time);
        for (auto it = stamped.event.begin(); it != stamped.event.end(); ++it) {
            // A field named "t" in the event itself would overwrite the stamp.
            line[it.key()] = std::move(it.value());
        }
        list.push_back(std::move(line));
    }
    events_.clear();
    return list;
}
