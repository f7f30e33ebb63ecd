#pragma once

#include <variant>
#include <vector>

#include "SimJson.h"
#include "engine/backend/headless/RecordingAudioEngine.h"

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
    // A sound call ({"audio": op, ...}), kept as it came: a battle makes one or more a throw, and
    // its object is made only if the log is read.
    void add(engine::RecordingAudioEngine::Record sound);

    // The events since the last take, oldest first; the log is empty afterwards.
    SimJson take();

private:
    struct Stamped {
        double time;
        std::variant<SimJson, engine::RecordingAudioEngine::Record> event;
    };

    double now_ = 0;
    std::vector<Stamped> events_;
};
