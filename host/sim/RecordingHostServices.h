#pragma once

#include "EventLog.h"
#include "app/HostServices.h"

// The runner's host: every call across the platform bridge, and every ad-module call, becomes a
// {"host": METHOD, "args": [...]} event. No publisher values are configured.
class RecordingHostServices : public HostServices {
public:
    // `log` is not owned and must outlive this object.
    explicit RecordingHostServices(EventLog* log) : log_(log) {}

    void call(const std::string& method, const std::vector<Arg>& args) override;

private:
    EventLog* log_;
};
