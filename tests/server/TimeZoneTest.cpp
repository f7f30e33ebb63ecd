#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "TimeZone.h"

namespace {

struct ZoneCase {
    const char* zone;
    int64_t utc;
    int offset;
    const char* day;
};

// 2026-01-01T00:00:00Z = 1767225600.
constexpr int64_t kNewYear2026 = 1767225600;

TEST(TimeZone, OffsetAndDayFollowTheZone) {
    const ZoneCase cases[] = {
        // Tokyo's midnight is 15:00 UTC the day before.
        {"Asia/Tokyo", kNewYear2026 - 9 * 3600 - 1, 9 * 3600, "20251231"},
        {"Asia/Tokyo", kNewYear2026 - 9 * 3600, 9 * 3600, "20260101"},
        {"Asia/Tokyo", kNewYear2026 + 15 * 3600 - 1, 9 * 3600, "20260101"},
        {"Asia/Tokyo", kNewYear2026 + 15 * 3600, 9 * 3600, "20260102"},
        {"UTC", kNewYear2026 - 1, 0, "20251231"},
        // Berlin in winter and in summer 2026 (summer time from 29 March 01:00 UTC).
        {"Europe/Berlin", kNewYear2026, 3600, "20260101"},
        {"Europe/Berlin", 1774746000 - 1, 3600, "20260329"},
        {"Europe/Berlin", 1774746000, 7200, "20260329"},
        // Sydney in 2040, past the last transition a zone file may list: the zone's rule decides.
        {"Australia/Sydney", 2210198400, 11 * 3600, "20400115"},
        {"Australia/Sydney", 2225836800, 10 * 3600, "20400714"},
        // New York, 2041-03-10 06:59:59Z and 07:00:00Z, on either side of the spring change.
        {"America/New_York", 2246511599, -5 * 3600, "20410310"},
        {"America/New_York", 2246511600, -4 * 3600, "20410310"},
    };
    for (const ZoneCase& c : cases) {
        std::string error;
        const auto zone = TimeZone::load(c.zone, &error);
        ASSERT_TRUE(zone) << c.zone << ": " << error;
        EXPECT_EQ(zone->utcOffsetAt(c.utc), c.offset) << c.zone << " at " << c.utc;
        EXPECT_EQ(zone->dayText(c.utc), c.day) << c.zone << " at " << c.utc;
    }
}

TEST(TimeZone, RejectsNamesOutsideTheDatabase) {
    for (const char* name :
         {"", "Nowhere/City", "../../etc/passwd", "/etc/localtime", "Asia/../Asia/Tokyo"}) {
        std::string error;
        EXPECT_FALSE(TimeZone::load(name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

// The four names of the zone folder that the zone library does not list: each is either served
// as the zone it stands for or refused at start, never answered in UTC.
TEST(TimeZone, NamesTheLibraryDoesNotListAreServedOrRefused) {
    const ZoneCase served[] = {
        // Honolulu at 2026-01-01 12:00 UTC: still the 1st at 02:00; a UTC answer would be the 1st
        // too, so also at 23:00 UTC, when Honolulu is at 13:00 of the 1st and UTC at the 2nd.
        {"posix/Pacific/Honolulu", kNewYear2026 + 23 * 3600, -10 * 3600, "20260101"},
        {"posix/Asia/Tokyo", kNewYear2026 + 15 * 3600, 9 * 3600, "20260102"},
        {"posix/UTC", kNewYear2026, 0, "20260101"},
        // A link to New York's zone: New York's summer of 2041.
        {"posixrules", 2246511600, -4 * 3600, "20410310"},
    };
    for (const ZoneCase& c : served) {
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + c.zone)) {
            continue;  // a system without that folder; nothing to serve
        }
        std::string error;
        const auto zone = TimeZone::load(c.zone, &error);
        ASSERT_TRUE(zone) << c.zone << ": " << error;
        EXPECT_EQ(zone->name(), c.zone);
        EXPECT_EQ(zone->utcOffsetAt(c.utc), c.offset) << c.zone;
        EXPECT_EQ(zone->dayText(c.utc), c.day) << c.zone;
    }
    for (const char* name : {"right/UTC", "right/Pacific/Honolulu", "Factory", "posix/Factory"}) {
        std::string error;
        EXPECT_FALSE(TimeZone::load(name, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find("cannot be served"), std::string::npos) << error;
    }
}

// Whatever zone the start check lets through is then answered as the C library tells that zone's
// time, in winter, in summer and past the last transition a file lists: no name passes the
// check that the server would then answer in another zone.
TEST(TimeZone, EveryNameTheCheckAcceptsIsAnsweredAsTheCLibraryReadsIt) {
    const std::string folder = "/usr/share/zoneinfo/";
    std::vector<std::string> names;
    std::error_code failure;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::follow_directory_symlink, failure);
         !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
        if (it.depth() > 3) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file()) {
            names.push_back(it->path().lexically_relative(folder).string());
        }
    }
    ASSERT_GT(names.size(), 400u) << "no zone folder to check";

    const char* saved = std::getenv("TZ");
    const std::string savedTz = saved != nullptr ? saved : "";
    const int64_t instants[] = {kNewYear2026, kNewYear2026 + 181 * 86400, 2210198400, 2225836800};
    size_t accepted = 0;
    for (const std::string& name : names) {
        const auto zone = TimeZone::load(name, nullptr);
        if (!zone) {
            continue;
        }
        ++accepted;
        setenv("TZ", (":" + name).c_str(), 1);
        tzset();
        for (const int64_t utc : instants) {
            const std::time_t time = static_cast<std::time_t>(utc);
            std::tm local{};
            localtime_r(&time, &local);
            EXPECT_EQ(zone->utcOffsetAt(utc), local.tm_gmtoff) << name << " at " << utc;
        }
    }
    if (saved != nullptr) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_GT(accepted, 400u);
}

}  // namespace
