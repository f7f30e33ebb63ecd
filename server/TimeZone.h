#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace date {
class time_zone;
}
namespace Posix {
class time_zone;
}

// A time zone of the system's tz database (through the date/tz library), so that the server can
// tell the day in any zone from any thread: the C library's TZ handling is process-global and not
// safe to switch while other threads format times. Immutable once loaded; cheap to copy.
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

private:
    TimeZone(std::string name, const date::time_zone* zone, std::shared_ptr<const Posix::time_zone> rule)
        : name_(std::move(name)), zone_(zone), rule_(std::move(rule)) {}

    std::string name_;
    const date::time_zone* zone_;  // not owned: the library's database lives as long as the process
    // The zone's rule for the years after its file's last transition (the file's closing line);
    // the library reads the transitions only. Null when the file has none.
    std::shared_ptr<const Posix::time_zone> rule_;
};
