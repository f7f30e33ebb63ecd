#include "EventLog.h"

namespace {

SimJson soundEvent(const engine::RecordingAudioEngine::Record& record) {
    SimJson event{{"audio", record.op}};
    if (!record.file.empty() || record.op == "playBackgroundMusic") {
        event["file"] = record.file;
    }
    if (record.op == "playBackgroundMusic") {
        event["loop"] = record.loop;
    }
    if (record.op == "setBackgroundMusicVolume" || record.op == "setEffectsVolume") {
        event["value"] = jsonNumber(record.value);
    }
    return event;
}

}  // namespace

void EventLog::add(SimJson event) {
    events_.push_back(Stamped{now_, std::move(event)});
}

void EventLog::add(engine::RecordingAudioEngine::Record sound) {
    events_.push_back(Stamped{now_, std::move(sound)});
}

SimJson EventLog::take() {
    SimJson list = SimJson::array();
    for (Stamped& stamped : events_) {
        SimJson line = SimJson::object();
        line["t"] = jsonNumber(stamped.time);
        if (auto* sound = std::get_if<engine::RecordingAudioEngine::Record>(&stamped.event)) {
            stamped.event = soundEvent(*sound);
        }
        SimJson& event = std::get<SimJson>(stamped.event);
        for (auto it = event.begin(); it != event.end(); ++it) {
            line[it.key()] = std::move(it.value());
        }
        list.push_back(std::move(line));
    }
    events_.clear();
    return list;
}
