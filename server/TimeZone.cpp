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

date::sys_seconds instant(int64_t utcSeconds) {
    return date::sys_seconds{std::chrono::seconds{utcSeconds}};
}

// The closing line of a zone file ("JST-9", "EST5EDT,M3.2.0,M11.1.0"), which holds the rule that
// goes on after the listed transitions; empty when the file has none.
std::string closingRule(const std::string& name) {
    std::ifstream in("/usr/share/zoneinfo/" + name, std::ios::binary);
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

std::optional<TimeZone> TimeZone::load(const std::string& name, std::string* error) {
    if (!validZoneName(name)) {
        if (error != nullptr) {
            *error = "\"" + name + "\" is not a time zone name";
        }
        return std::nullopt;
    }
    try {
        const date::time_zone* zone = date::locate_zone(name);
        // A zone file that exists but cannot be read fails here rather than on the first request.
        zone->get_info(instant(0));
        std::shared_ptr<const Posix::time_zone> rule;
        if (const std::string text = closingRule(name); !text.empty()) {
            rule = std::make_shared<const Posix::time_zone>(text);
        }
        return TimeZone(name, zone, std::move(rule));
    } catch (const std::exception& failure) {
        if (error != nullptr) {
            *error = "unknown time zone \"" + name + "\" (" + failure.what() + ")";
        }
        return std::nullopt;
    }
}

int TimeZone::utcOffsetAt(int64_t utcSeconds) const {
    const date::sys_info info = zone_->get_info(instant(utcSeconds));
    // The library ends the last listed period at the end of its calendar, not at a transition.
    static const date::sys_seconds kEndOfListing{date::sys_days{date::year::max() / 1 / 1}};
    if (rule_ && info.end >= kEndOfListing) {
        return static_cast<int>(rule_->get_info(instant(utcSeconds)).offset.count());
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
