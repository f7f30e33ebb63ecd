#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace date {
class time_zone;
}
namespace Posix {
class time_zone;
}

// A time zone of the system's tz database (its compiled file and closing rule), so that the server can
// tell the day in any zone from any thread: the C library's TZ handling is process-global and not
// safe to switch while other threads format times. Cheap to copy; safe to use from any thread.
class TimeZone {
public:
    // `name` as the tz database spells it ("Asia/Tokyo", "UTC"). Null with a message in *error
    // when the name is malformed or the system has no such zone.
    static std::optional<TimeZone> load(const std::string& name, std::string* error);

    // Seconds to add to a UTC time (seconds since the Unix epoch) to get the zone's local time.
    int utcOffsetAt(int64_t utcSeconds) const;

    // The local day at that instant as eight digits, YYYYMMDD.
    std::string dayText(int64_t utcSeconds) const;

    const std::string& name() const { return name_; }
    // Loads the zone now rather than at the first question, for a host that wants that answer
    // quick (it may call this on a worker; questions meanwhile wait for it).
    void prepare() const { loaded(); }

private:
    // The zone's listing and closing rule, taken from its file at the first question: a process
    // that never asks for the day never pays for it.
    struct Loaded;
    explicit TimeZone(std::string name);
    const Loaded& loaded() const;

    std::string name_;
    std::shared_ptr<Loaded> loaded_;  // shared by copies, so the zone loads once
};
