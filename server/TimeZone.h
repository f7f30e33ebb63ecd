#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A time zone of the tz database, read from its compiled file (TZif) so that the server can tell
// the day in any zone from any thread: the C library's TZ handling is process-global and not safe
// to switch while other threads format times. Immutable once loaded.
class TimeZone {
public:
    // `name` as the tz database spells it ("Asia/Tokyo", "UTC"); the files are looked up under
    // $TZDIR, else the system's zoneinfo folder. Null with a message in *error when the name is
    // malformed or the file is missing or damaged.
    static std::optional<TimeZone> load(const std::string& name, std::string* error);

    // Seconds to add to a UTC time (seconds since the Unix epoch) to get the zone's local time.
    int utcOffsetAt(int64_t utcSeconds) const;

    // The local day at that instant as eight digits, YYYYMMDD.
    std::string dayText(int64_t utcSeconds) const;

    const std::string& name() const { return name_; }

private:
    // One DST rule date of a POSIX TZ string: Jn (1..365, February 29 never counted), n (0..365)
    // or Mm.w.d (weekday d of week w of month m, week 5 = the last).
    struct RuleDate {
        enum class Kind { Julian1, Julian0, MonthWeekDay } kind = Kind::MonthWeekDay;
        int day = 0;
        int week = 0;
        int month = 0;
        int timeOfDay = 7200;  // seconds of local time, 02:00 unless the rule says otherwise
    };
    // The rule that continues after the file's last transition (its footer).
    struct PosixRule {
        int stdOffset = 0;  // seconds east of UTC
        bool hasDst = false;
        int dstOffset = 0;
        RuleDate start;
        RuleDate end;
    };

    static std::optional<PosixRule> parsePosix(const std::string& text);
    static int64_t ruleInstant(const RuleDate& date, int year, int offsetInForce);
    int ruleOffsetAt(int64_t utcSeconds) const;

    std::string name_;
    std::vector<int64_t> transitions_;     // UTC seconds, ascending
    std::vector<uint8_t> transitionType_;  // index into offsets_, one per transition
    std::vector<int> offsets_;             // seconds east of UTC, per local time type
    std::optional<PosixRule> rule_;
};
