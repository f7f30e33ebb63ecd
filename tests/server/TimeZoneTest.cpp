#include <gtest/gtest.h>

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

}  // namespace
