#include "TimeZone.h"

#include <date/ptz.h>
#include <date/tz.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

bool validZoneName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '_' || c == '-' || c == '+' || c == '.';
        if (!ok) {
            return false;
        }
    }
    // No component may climb out of the zone folder.
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

const std::string kZoneFolder = "/usr/share/zoneinfo/";

date::sys_seconds instant(int64_t utcSeconds) {
    return date::sys_seconds{std::chrono::seconds{utcSeconds}};
}

// The closing line of a zone file ("JST-9", "EST5EDT,M3.2.0,M11.1.0"), which holds the rule that
// goes on after the listed transitions; empty when the file has none.
std::string closingRule(const std::string& name) {
    std::ifstream in(kZoneFolder + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    if (text.size() < 2 || text.back() != '\n') {
        return {};
    }
    const size_t start = text.rfind('\n', text.size() - 2);
    if (start == std::string::npos) {
        return {};
    }
    return text.substr(start + 1, text.size() - start - 2);
}

}  // namespace

struct TimeZone::Loaded {
    std::once_flag once;
    const date::time_zone* zone = nullptr;  // not owned: the library's database lives as long as the process
    // The zone's rule for the years after its file's last transition (the file's closing line);
    // the library reads the transitions only. Null when the file has none.
    std::shared_ptr<const Posix::time_zone> rule;
};

TimeZone::TimeZone(std::string name) : name_(std::move(name)), loaded_(std::make_shared<Loaded>()) {}

std::optional<TimeZone> TimeZone::load(const std::string& name, std::string* error) {
    if (!validZoneName(name)) {
        if (error != nullptr) {
            *error = "\"" + name + "\" is not a time zone name";
        }
        return std::nullopt;
    }
    // The name is checked against the zone folder now, so that a wrong --zone is refused at start;
    // the file itself is read at the first question.
    std::ifstream file(kZoneFolder + name, std::ios::binary);
    char magic[4] = {};
    if (!file.read(magic, sizeof magic) || std::string(magic, sizeof magic) != "TZif") {
        if (error != nullptr) {
            *error = "unknown time zone \"" + name + "\" (no such zone in " + kZoneFolder + ")";
        }
        return std::nullopt;
    }
    return TimeZone(name);
}

const TimeZone::Loaded& TimeZone::loaded() const {
    std::call_once(loaded_->once, [this] {
        try {
            loaded_->zone = date::locate_zone(name_);
            loaded_->zone->get_info(instant(0));
            if (const std::string text = closingRule(name_); !text.empty()) {
                loaded_->rule = std::make_shared<const Posix::time_zone>(text);
            }
        } catch (const std::exception& failure) {
            // A zone file that was there at start and cannot be read now: the day is told in UTC,
            // and said once.
            loaded_->zone = nullptr;
            std::fprintf(stderr, "zelvoria-server: the time zone %s cannot be read (%s); answering in UTC\n",
                         name_.c_str(), failure.what());
        }
    });
    return *loaded_;
}

int TimeZone::utcOffsetAt(int64_t utcSeconds) const {
    const Loaded& zone = loaded();
    if (zone.zone == nullptr) {
        return 0;
    }
    const date::sys_info info = zone.zone->get_info(instant(utcSeconds));
    // The library ends the last listed period at the end of its calendar, not at a transition.
    static const date::sys_seconds kEndOfListing{date::sys_days{date::year::max() / 1 / 1}};
    if (zone.rule && info.end >= kEndOfListing) {
        return static_cast<int>(zone.rule->get_info(instant(utcSeconds)).offset.count());
    }
    return static_cast<int>(info.offset.count());
}

std::string TimeZone::dayText(int64_t utcSeconds) const {
    const auto local = instant(utcSeconds) + std::chrono::seconds(utcOffsetAt(utcSeconds));
    const date::year_month_day day{date::floor<date::days>(local)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}
