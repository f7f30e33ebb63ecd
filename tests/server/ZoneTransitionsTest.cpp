#include <date/tz.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZoneFile.h"
#include "ZoneTransitions.h"

namespace {

struct Type {
    int32_t offset;
    bool summer;
    unsigned abbreviation;  // index into the abbreviation characters
};

struct Listing {
    std::vector<int64_t> times;
    std::vector<unsigned char> types;  // the type of each transition
    std::vector<Type> localTypes;
    std::string chars;
};

void put32(std::string* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<char>(v >> shift & 0xff));
    }
}

void put64(std::string* out, int64_t v) {
    put32(out, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    put32(out, static_cast<uint32_t>(v));
}

void putBlock(std::string* out, char version, const Listing& l, bool wide) {
    *out += "TZif";
    out->push_back(version);
    out->append(15, '\0');
    for (const size_t count :
         {size_t{0}, size_t{0}, size_t{0}, l.times.size(), l.localTypes.size(), l.chars.size()}) {
        put32(out, static_cast<uint32_t>(count));
    }
    for (const int64_t t : l.times) {
        wide ? put64(out, t) : put32(out, static_cast<uint32_t>(static_cast<int32_t>(t)));
    }
    for (const unsigned char type : l.types) {
        out->push_back(static_cast<char>(type));
    }
    for (const Type& t : l.localTypes) {
        put32(out, static_cast<uint32_t>(t.offset));
        out->push_back(t.summer ? 1 : 0);
        out->push_back(static_cast<char>(t.abbreviation));
    }
    *out += l.chars;
}

// A zone file as zic writes one: version 1 holds 32-bit times only; later versions repeat the
// listing with 64-bit times (the 32-bit block here says something else, so that reading the
// wrong one shows) and end with the closing rule.
std::string zoneFile(char version, const Listing& listing) {
    std::string out;
    if (version == 0) {
        putBlock(&out, version, listing, false);
        return out;
    }
    putBlock(&out, version, Listing{{}, {}, {{12345, false, 0}}, std::string("X\0", 2)}, false);
    putBlock(&out, version, listing, true);
    return out + "\nTST-1\n";
}

const Listing kSummerFirst{{-100, 0, 100, 200, 5000000000},
                           {1, 2, 2, 3, 1},
                           {{7200, true, 0}, {3600, false, 4}, {3600, false, 8}, {7200, true, 0}},
                           std::string("TSS\0TST\0TXT\0", 12)};

TEST(ZoneTransitions, PeriodsAndTheLastOneAsListed) {
    const auto zone = ZoneTransitions::parse(zoneFile('2', kSummerFirst), nullptr);
    ASSERT_TRUE(zone);
    const struct {
        int64_t at;
        int offset;
        bool last;
    } cases[] = {
        // Before the first transition: the first type that is not summer time.
        {-101, 3600, false},
        // "TST" at -100, "TXT" at 0 (another name, the same offset: still a change), again "TXT"
        // at 100 (no change at all, so the period from 0 goes on), summer time at 200.
        {-100, 3600, false},
        {-1, 3600, false},
        {0, 3600, false},
        {150, 3600, false},
        {199, 3600, false},
        {200, 7200, false},
        // Past 2038, where only 64-bit times reach: the last period, without end.
        {4999999999, 7200, false},
        {5000000000, 3600, true},
        {int64_t{1} << 40, 3600, true},
    };
    for (const auto& c : cases) {
        bool last = !c.last;
        EXPECT_EQ(zone->offsetAt(c.at, &last), c.offset) << c.at;
        EXPECT_EQ(last, c.last) << c.at;
    }
}

TEST(ZoneTransitions, FilesOfEachVersionAndWithoutTransitions) {
    const Listing tokyo{{-683802000, -672310800},
                        {1, 0},
                        {{32400, false, 0}, {36000, true, 4}},
                        std::string("JST\0JDT\0", 8)};
    for (const char version : {'\0', '2', '3'}) {
        const auto zone = ZoneTransitions::parse(zoneFile(version, tokyo), nullptr);
        ASSERT_TRUE(zone) << int{version};
        bool last = false;
        EXPECT_EQ(zone->offsetAt(-683802001, &last), 32400);
        EXPECT_EQ(zone->offsetAt(-683802000, &last), 36000);
        EXPECT_FALSE(last);
        EXPECT_EQ(zone->offsetAt(1767225600, &last), 32400);
        EXPECT_TRUE(last);
    }
    // Every type summer time: the first one holds before the first transition.
    const Listing allSummer{{}, {}, {{-3600, true, 0}, {0, true, 0}}, std::string("S\0", 2)};
    const auto zone = ZoneTransitions::parse(zoneFile('2', allSummer), nullptr);
    ASSERT_TRUE(zone);
    bool last = false;
    EXPECT_EQ(zone->offsetAt(0, &last), -3600);
    EXPECT_TRUE(last);
}

TEST(ZoneTransitions, RefusesWhatIsNoWellFormedZoneFile) {
    const std::string good = zoneFile('2', kSummerFirst);
    Listing badType = kSummerFirst;
    badType.types[2] = 4;
    Listing badAbbreviation = kSummerFirst;
    badAbbreviation.localTypes[1].abbreviation = 12;
    Listing disordered = kSummerFirst;
    disordered.times[2] = 0;
    Listing noTypes{{}, {}, {}, std::string("X\0", 2)};
    std::string hugeCounts = good;
    hugeCounts.replace(32, 4, "\xff\xff\xff\xff");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another magic", "TZix" + good.substr(4)},
        {"cut in the 32-bit block", good.substr(0, 60)},
        {"cut in the 64-bit block", good.substr(0, good.size() - 20)},
        {"no 64-bit header", good.substr(0, 44 + 5 + 6 + 2)},
        {"a transition to a type it lacks", zoneFile('2', badType)},
        {"an abbreviation past its characters", zoneFile('2', badAbbreviation)},
        {"transitions out of order", zoneFile('2', disordered)},
        {"no local time types", zoneFile('2', noTypes)},
        {"counts past the file", hugeCounts},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ZoneTransitions::parse(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// Every zone of the system's folder is listed as the zone library the server used before
// (date/tz, which serves the same folder) lists it: the same offset at every transition, on
// either side of it and twice a year from 1850 to 2100, and the same last period, which the
// zone's closing rule then decides.
TEST(ZoneTransitions, EveryZoneOfTheFolderAsTheZoneLibraryListsIt) {
    const std::string folder = "/usr/share/zoneinfo/";
    std::vector<std::string> names;
    std::error_code failure;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, failure);
         !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
        if (it->is_regular_file() && !it->is_symlink()) {
            names.push_back(it->path().lexically_relative(folder).string());
        }
    }
    ASSERT_GT(names.size(), 400u) << "no zone folder to check";
    const date::sys_seconds endOfListing{date::sys_days{date::year::max() / 1 / 1}};
    size_t compared = 0;
    for (const std::string& name : names) {
        std::string bytes;
        std::string error;
        if (name.rfind("right/", 0) == 0 || !ZoneFile::read(folder + name, &bytes, &error)) {
            continue;  // leap seconds, which the server refuses; or not a zone file
        }
        const date::time_zone* reference = nullptr;
        try {
            reference = date::locate_zone(name);
        } catch (const std::runtime_error&) {
            continue;  // a name the library does not list (posixrules, Factory)
        }
        const auto zone = ZoneTransitions::parse(bytes, &error);
        ASSERT_TRUE(zone) << name << ": " << error;
        ++compared;
        std::vector<int64_t> instants;
        for (int year = 1850; year <= 2100; ++year) {
            for (const unsigned month : {1u, 7u}) {
                const date::sys_days day{date::year{year} / month / 1};
                instants.push_back(
                    std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch()).count());
            }
        }
        for (int64_t at = -5000000000; at < 4200000000;) {
            const date::sys_info info = reference->get_info(date::sys_seconds{std::chrono::seconds{at}});
            if (info.end >= endOfListing) {
                break;
            }
            at = info.end.time_since_epoch().count();
            instants.insert(instants.end(), {at - 1, at, at + 1});
        }
        for (const int64_t at : instants) {
            const date::sys_info info = reference->get_info(date::sys_seconds{std::chrono::seconds{at}});
            bool last = false;
            EXPECT_EQ(zone->offsetAt(at, &last), info.offset.count()) << name << " at " << at;
            EXPECT_EQ(last, info.end >= endOfListing) << name << " at " << at;
        }
    }
    EXPECT_GT(compared, 400u);
}

}  // namespace
