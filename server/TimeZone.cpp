#include "TimeZone.h"

#include <date/ptz.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "ZoneFile.h"
#include "ZoneTransitions.h"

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

// Seconds of a rule's transition time ("2", "-1", "25:30"), or false when it is not one.
bool ruleTime(const std::string& text, int64_t* seconds) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int64_t parts[3] = {0, 0, 0};
    size_t part = 0;
    size_t digits = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] == ':' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else if (text[i] >= '0' && text[i] <= '9' && digits < 3) {
            parts[part] = parts[part] * 10 + (text[i] - '0');
            ++digits;
        } else {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    *seconds = (negative ? -1 : 1) * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
}

// The closing rule in a form the rule reader takes, and in *shift the seconds to add to an instant
// before asking it. The reader takes transition times of 0 to 24 hours only, where zone files may
// use -167 to 167 (Greenland's "<-02>2<-01>,M3.5.0/-1,M10.5.0/0"). Moving both transitions' times
// by the same whole hours moves both transitions by as much, so the moved rule asked that much
// later tells the same offset. A rule that needs no move, or cannot be moved, is left as it is.
std::string readableRule(const std::string& rule, int64_t* shift) {
    *shift = 0;
    const size_t first = rule.find(',');
    const size_t second = first == std::string::npos ? first : rule.find(',', first + 1);
    if (second == std::string::npos || rule.find(',', second + 1) != std::string::npos) {
        return rule;
    }
    std::string dates[2] = {rule.substr(first + 1, second - first - 1), rule.substr(second + 1)};
    int64_t times[2] = {7200, 7200};  // a transition without a time is at 02:00
    for (int i = 0; i < 2; ++i) {
        const size_t slash = dates[i].find('/');
        if (slash != std::string::npos) {
            if (!ruleTime(dates[i].substr(slash + 1), &times[i])) {
                return rule;
            }
            dates[i].erase(slash);
        }
    }
    constexpr int64_t kHour = 3600;
    constexpr int64_t kDay = 24 * kHour;
    const int64_t low = std::min(times[0], times[1]);
    const int64_t high = std::max(times[0], times[1]);
    if (low >= 0 && high <= kDay) {
        return rule;
    }
    const int64_t move =
        low < 0 ? (-low + kHour - 1) / kHour * kHour : -((high - kDay + kHour - 1) / kHour * kHour);
    if (low + move < 0 || high + move > kDay) {
        return rule;
    }
    std::string moved = rule.substr(0, first);
    for (int i = 0; i < 2; ++i) {
        const int64_t time = times[i] + move;
        char text[32];
        std::snprintf(text, sizeof text, "/%d:%02d:%02d", static_cast<int>(time / kHour),
                      static_cast<int>(time % kHour / 60), static_cast<int>(time % 60));
        moved += "," + dates[i] + text;
    }
    *shift = move;
    return moved;
}

// The zone `name` of the folder stands for, or empty with the reason in *why: four names of the
// folder are files a start check that only looks at the file would let through, and no place's
// zone to tell the day of (or only a link to one).
std::string servedName(std::string name, std::string* why) {
    // posix/ holds the folder's own zones again (built without leap seconds, as they are).
    while (name.rfind("posix/", 0) == 0) {
        name.erase(0, 6);
    }
    if (name.rfind("right/", 0) == 0) {
        *why = "counts leap seconds, which the Unix time the server tells does not; use \"" + name.substr(6) +
               "\"";
        return {};
    }
    if (name == "Factory") {
        *why = "is the placeholder of a system whose zone was never set, not a place";
        return {};
    }
    if (name == "posixrules") {
        // A link to the zone whose rules TZ strings without rules borrow (America/New_York):
        // served as that zone when it leads to one inside the folder.
        std::error_code folderFailure;
        std::error_code targetFailure;
        const std::filesystem::path folder = std::filesystem::canonical(kZoneFolder, folderFailure);
        const std::filesystem::path target = std::filesystem::canonical(kZoneFolder + name, targetFailure);
        const std::string inside =
            folderFailure || targetFailure ? std::string() : target.lexically_relative(folder).string();
        if (inside.empty() || inside == "posixrules" || !validZoneName(inside) ||
            inside.rfind("right/", 0) == 0 || inside.rfind("posix/", 0) == 0) {
            *why = "is not a link to a zone of " + kZoneFolder;
            return {};
        }
        return inside;
    }
    return name;
}

}  // namespace

struct TimeZone::Loaded {
    std::once_flag once;
    std::string bytes;  // the zone file as read at load, taken apart at the first question
    std::optional<ZoneTransitions> listing;
    // The zone's rule for the years after its file's last transition (the file's closing line);
    // the listing holds the transitions only. Null when the file has none.
    std::shared_ptr<const Posix::time_zone> rule;
    int64_t ruleShift = 0;  // seconds added to an instant before the rule is asked, see readableRule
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
    // the file read then is taken apart at the first question.
    std::string bytes;
    std::string why;
    if (!ZoneFile::read(kZoneFolder + name, &bytes, &why)) {
        if (error != nullptr) {
            *error = "unknown time zone \"" + name + "\" (no such zone in " + kZoneFolder + ": " + why + ")";
        }
        return std::nullopt;
    }
    if (servedName(name, &why).empty()) {
        if (error != nullptr) {
            *error = "the time zone \"" + name + "\" cannot be served: it " + why;
        }
        return std::nullopt;
    }
    TimeZone zone(name);
    zone.loaded_->bytes = std::move(bytes);
    return zone;
}

const TimeZone::Loaded& TimeZone::loaded() const {
    std::call_once(loaded_->once, [this] {
        std::string why;
        loaded_->listing = ZoneTransitions::parse(loaded_->bytes, &why);
        const std::string closingRule = ZoneFile::closingRule(loaded_->bytes);
        loaded_->bytes = std::string();
        if (!loaded_->listing) {
            // A file that starts as a zone file and is not one: the day is told in UTC, and said
            // once.
            std::fprintf(stderr, "zelvoria-server: the time zone %s cannot be read (%s); answering in UTC\n",
                         name_.c_str(), why.c_str());
            return;
        }
        if (closingRule.empty()) {
            return;
        }
        try {
            const std::string rule = readableRule(closingRule, &loaded_->ruleShift);
            loaded_->rule = std::make_shared<const Posix::time_zone>(rule);
        } catch (const std::exception& failure) {
            // The listed transitions still hold (the system's files list them to 2037); only the
            // years after them keep the last listed offset.
            std::fprintf(
                stderr,
                "zelvoria-server: the rule of the time zone %s after its listed transitions cannot be "
                "read (%s); the last listed offset goes on\n",
                name_.c_str(), failure.what());
        }
    });
    return *loaded_;
}

int TimeZone::utcOffsetAt(int64_t utcSeconds) const {
    const Loaded& zone = loaded();
    if (!zone.listing) {
        return 0;
    }
    bool last = false;
    const int listed = zone.listing->offsetAt(utcSeconds, &last);
    if (zone.rule && last) {
        return static_cast<int>(zone.rule->get_info(instant(utcSeconds + zone.ruleShift)).offset.count());
    }
    return listed;
}

std::string TimeZone::dayText(int64_t utcSeconds) const {
    const auto local = instant(utcSeconds) + std::chrono::seconds(utcOffsetAt(utcSeconds));
    const date::year_month_day day{date::floor<date::days>(local)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}
