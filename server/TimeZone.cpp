#include "TimeZone.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr size_t kMaxZoneFileBytes = 1 << 20;  // real zone files are a few KiB
constexpr int64_t kSecondsPerDay = 86400;

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int64_t daysFromCivil(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    return sys_days(year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)})
        .time_since_epoch()
        .count();
}

std::chrono::year_month_day civilFromSeconds(int64_t seconds) {
    using namespace std::chrono;
    return year_month_day{sys_days(days(floorDiv(seconds, kSecondsPerDay)))};
}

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

// Big-endian reader over the file's bytes; every read is bounds-checked.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool has(size_t n) const { return pos_ <= bytes_.size() && bytes_.size() - pos_ >= n; }
    bool skip(size_t n) {
        if (!has(n)) {
            return false;
        }
        pos_ += n;
        return true;
    }
    int64_t read(size_t width) {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            value = (value << 8) | static_cast<uint8_t>(bytes_[pos_ + i]);
        }
        pos_ += width;
        // Sign-extend from `width` bytes.
        if (width < 8 && (value >> (width * 8 - 1)) != 0) {
            value |= ~uint64_t{0} << (width * 8);
        }
        return static_cast<int64_t>(value);
    }
    size_t pos() const { return pos_; }
    const std::string& bytes() const { return bytes_; }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

struct Counts {
    int64_t isUt, isStd, leap, time, type, chars;
};

bool readHeader(Reader& in, char* version, Counts* counts) {
    if (!in.has(44) || in.bytes().compare(in.pos(), 4, "TZif") != 0) {
        return false;
    }
    *version = in.bytes()[in.pos() + 4];
    in.skip(20);
    counts->isUt = in.read(4);
    counts->isStd = in.read(4);
    counts->leap = in.read(4);
    counts->time = in.read(4);
    counts->type = in.read(4);
    counts->chars = in.read(4);
    const int64_t limit = static_cast<int64_t>(kMaxZoneFileBytes);
    for (int64_t n : {counts->isUt, counts->isStd, counts->leap, counts->time, counts->type, counts->chars}) {
        if (n < 0 || n > limit) {
            return false;
        }
    }
    return counts->type >= 1 && counts->type <= 256;
}

size_t dataSize(const Counts& c, size_t timeWidth) {
    return static_cast<size_t>(c.time * timeWidth + c.time + c.type * 6 + c.chars + c.leap * (timeWidth + 4) +
                               c.isStd + c.isUt);
}

// [+-]hh[:mm[:ss]] in seconds; hours up to 167 as the rule times allow.
bool parseClock(const std::string& text, size_t* pos, int* seconds) {
    int sign = 1;
    if (*pos < text.size() && (text[*pos] == '+' || text[*pos] == '-')) {
        sign = text[*pos] == '-' ? -1 : 1;
        ++*pos;
    }
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (*pos >= text.size() || text[*pos] != ':') {
                break;
            }
            ++*pos;
        }
        size_t digits = 0;
        int value = 0;
        while (*pos < text.size() && text[*pos] >= '0' && text[*pos] <= '9' && digits < 3) {
            value = value * 10 + (text[*pos] - '0');
            ++*pos;
            ++digits;
        }
        if (digits == 0 || (i == 0 && value > 167) || (i > 0 && value > 59)) {
            return false;
        }
        parts[i] = value;
    }
    *seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
}

bool parseZoneAbbreviation(const std::string& text, size_t* pos) {
    if (*pos < text.size() && text[*pos] == '<') {
        const size_t close = text.find('>', *pos);
        if (close == std::string::npos) {
            return false;
        }
        *pos = close + 1;
        return true;
    }
    const size_t start = *pos;
    while (*pos < text.size() &&
           ((text[*pos] >= 'A' && text[*pos] <= 'Z') || (text[*pos] >= 'a' && text[*pos] <= 'z'))) {
        ++*pos;
    }
    return *pos - start >= 3;
}

bool parseNumber(const std::string& text, size_t* pos, int* value) {
    const size_t start = *pos;
    *value = 0;
    while (*pos < text.size() && text[*pos] >= '0' && text[*pos] <= '9' && *pos - start < 4) {
        *value = *value * 10 + (text[*pos] - '0');
        ++*pos;
    }
    return *pos > start;
}

}  // namespace

std::optional<TimeZone> TimeZone::load(const std::string& name, std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<TimeZone> {
        if (error != nullptr) {
            *error = message;
        }
        return std::nullopt;
    };
    if (!validZoneName(name)) {
        return fail("not a time zone name: \"" + name + "\"");
    }
    const char* dir = std::getenv("TZDIR");
    const std::string path =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo") + "/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return fail("unknown time zone \"" + name + "\" (no file " + path + ")");
    }
    std::string bytes;
    char chunk[4096];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(file.gcount()));
        if (bytes.size() > kMaxZoneFileBytes) {
            return fail("time zone file too large: " + path);
        }
    }

    Reader in(bytes);
    char version = 0;
    Counts counts{};
    if (!readHeader(in, &version, &counts)) {
        return fail("not a time zone file: " + path);
    }
    size_t timeWidth = 4;
    if (version >= '2') {
        // The 64-bit block that follows the legacy 32-bit one is the one to read.
        if (!in.skip(dataSize(counts, 4)) || !readHeader(in, &version, &counts)) {
            return fail("damaged time zone file: " + path);
        }
        timeWidth = 8;
    }
    if (!in.has(dataSize(counts, timeWidth))) {
        return fail("damaged time zone file: " + path);
    }

    TimeZone zone;
    zone.name_ = name;
    for (int64_t i = 0; i < counts.time; ++i) {
        zone.transitions_.push_back(in.read(timeWidth));
    }
    for (int64_t i = 0; i < counts.time; ++i) {
        const auto type = static_cast<uint8_t>(in.read(1));
        if (type >= counts.type) {
            return fail("damaged time zone file: " + path);
        }
        zone.transitionType_.push_back(type);
    }
    for (int64_t i = 0; i < counts.type; ++i) {
        zone.offsets_.push_back(static_cast<int>(in.read(4)));
        in.skip(2);  // isdst flag and abbreviation index: the day needs neither
    }
    if (!std::is_sorted(zone.transitions_.begin(), zone.transitions_.end())) {
        return fail("damaged time zone file: " + path);
    }
    in.skip(dataSize(counts, timeWidth) -
            static_cast<size_t>(counts.time * timeWidth + counts.time + counts.type * 6));

    if (timeWidth == 8 && in.has(1) && bytes[in.pos()] == '\n') {
        const size_t end = bytes.find('\n', in.pos() + 1);
        if (end != std::string::npos && end > in.pos() + 1) {
            zone.rule_ = parsePosix(bytes.substr(in.pos() + 1, end - in.pos() - 1));
            if (!zone.rule_) {
                return fail("damaged time zone file (rule): " + path);
            }
        }
    }
    return zone;
}

std::optional<TimeZone::PosixRule> TimeZone::parsePosix(const std::string& text) {
    PosixRule rule;
    size_t pos = 0;
    int offset = 0;
    if (!parseZoneAbbreviation(text, &pos) || !parseClock(text, &pos, &offset)) {
        return std::nullopt;
    }
    // POSIX offsets count hours west of Greenwich.
    rule.stdOffset = -offset;
    if (pos == text.size()) {
        return rule;
    }
    if (!parseZoneAbbreviation(text, &pos)) {
        return std::nullopt;
    }
    rule.hasDst = true;
    rule.dstOffset = rule.stdOffset + 3600;
    if (pos < text.size() && text[pos] != ',') {
        if (!parseClock(text, &pos, &offset)) {
            return std::nullopt;
        }
        rule.dstOffset = -offset;
    }
    if (pos == text.size()) {
        // No dates given: POSIX leaves them to the implementation; the United States rule is the
        // customary choice.
        rule.start = RuleDate{RuleDate::Kind::MonthWeekDay, 0, 2, 3, 7200};
        rule.end = RuleDate{RuleDate::Kind::MonthWeekDay, 0, 1, 11, 7200};
        return rule;
    }
    for (RuleDate* date : {&rule.start, &rule.end}) {
        if (pos >= text.size() || text[pos] != ',') {
            return std::nullopt;
        }
        ++pos;
        if (pos < text.size() && text[pos] == 'J') {
            ++pos;
            date->kind = RuleDate::Kind::Julian1;
            if (!parseNumber(text, &pos, &date->day) || date->day < 1 || date->day > 365) {
                return std::nullopt;
            }
        } else if (pos < text.size() && text[pos] == 'M') {
            ++pos;
            date->kind = RuleDate::Kind::MonthWeekDay;
            bool ok = parseNumber(text, &pos, &date->month) && pos < text.size() && text[pos++] == '.' &&
                      parseNumber(text, &pos, &date->week) && pos < text.size() && text[pos++] == '.' &&
                      parseNumber(text, &pos, &date->day);
            if (!ok || date->month < 1 || date->month > 12 || date->week < 1 || date->week > 5 ||
                date->day > 6) {
                return std::nullopt;
            }
        } else {
            date->kind = RuleDate::Kind::Julian0;
            if (!parseNumber(text, &pos, &date->day) || date->day > 365) {
                return std::nullopt;
            }
        }
        if (pos < text.size() && text[pos] == '/') {
            ++pos;
            if (!parseClock(text, &pos, &date->timeOfDay)) {
                return std::nullopt;
            }
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return rule;
}

int64_t TimeZone::ruleInstant(const RuleDate& date, int year, int offsetInForce) {
    const bool leap = std::chrono::year(year).is_leap();
    int64_t day = 0;
    switch (date.kind) {
        case RuleDate::Kind::Julian1:
            day = daysFromCivil(year, 1, 1) + date.day - 1 + (leap && date.day >= 60 ? 1 : 0);
            break;
        case RuleDate::Kind::Julian0:
            day = daysFromCivil(year, 1, 1) + date.day;
            break;
        case RuleDate::Kind::MonthWeekDay: {
            const int64_t first = daysFromCivil(year, static_cast<unsigned>(date.month), 1);
            const int64_t firstWeekday = ((first + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
            day = first + (date.day - firstWeekday + 7) % 7 + (date.week - 1) * 7;
            const int64_t nextMonth = date.month == 12
                                          ? daysFromCivil(year + 1, 1, 1)
                                          : daysFromCivil(year, static_cast<unsigned>(date.month + 1), 1);
            while (day >= nextMonth) {
                day -= 7;
            }
            break;
        }
    }
    return day * kSecondsPerDay + date.timeOfDay - offsetInForce;
}

int TimeZone::ruleOffsetAt(int64_t utcSeconds) const {
    if (!rule_->hasDst) {
        return rule_->stdOffset;
    }
    const int year = static_cast<int>(civilFromSeconds(utcSeconds + rule_->stdOffset).year());
    // The start is written in standard time, the end in summer time.
    const int64_t start = ruleInstant(rule_->start, year, rule_->stdOffset);
    const int64_t end = ruleInstant(rule_->end, year, rule_->dstOffset);
    const bool summer =
        start < end ? (utcSeconds >= start && utcSeconds < end) : (utcSeconds < end || utcSeconds >= start);
    return summer ? rule_->dstOffset : rule_->stdOffset;
}

int TimeZone::utcOffsetAt(int64_t utcSeconds) const {
    if (transitions_.empty() || utcSeconds >= transitions_.back()) {
        if (rule_) {
            return ruleOffsetAt(utcSeconds);
        }
        if (transitions_.empty()) {
            return offsets_.front();
        }
    }
    if (utcSeconds < transitions_.front()) {
        return offsets_.front();
    }
    const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), utcSeconds);
    return offsets_[transitionType_[static_cast<size_t>(after - transitions_.begin()) - 1]];
}

std::string TimeZone::dayText(int64_t utcSeconds) const {
    const auto date = civilFromSeconds(utcSeconds + utcOffsetAt(utcSeconds));
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}
