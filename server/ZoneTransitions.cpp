/*
 * Turns the bytes of a compiled zone file into period starts and offsets, and finds the offset for
 * an instant by binary search. parse() reads a header, steps over the 32-bit block when the
 * version promises a 64-bit one, and makes sure that the block it uses fits before it reads any
 * table. The counts from the header size that block and place its tables, so the checks must stay
 * ahead of the pointers. Repeated periods are merged while the transitions are walked.
 */
#include "ZoneTransitions.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kHeaderBytes = 44;

// In the order the header stores them, four bytes each from byte 20 on.
struct Counts {
    uint32_t utcFlags = 0;
    uint32_t standardFlags = 0;
    uint32_t leaps = 0;
    uint32_t transitions = 0;
    uint32_t types = 0;
    uint32_t chars = 0;
};

struct LocalType {
    int32_t offset = 0;
    bool summer = false;
    std::string abbreviation;
};

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

int64_t bigEndian64(const unsigned char* p) {
    // The halves are joined as unsigned numbers, and the cast at the end gives times before 1970
    // their negative value.
    return static_cast<int64_t>(static_cast<uint64_t>(bigEndian32(p)) << 32 | bigEndian32(p + 4));
}

bool readHeader(const std::string& bytes, size_t at, Counts* counts, char* version) {
    // The first test keeps the subtraction in the second from wrapping around.
    if (bytes.size() < at || bytes.size() - at < kHeaderBytes || bytes.compare(at, 4, "TZif") != 0) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    *version = static_cast<char>(p[4]);
    counts->utcFlags = bigEndian32(p + 20);
    counts->standardFlags = bigEndian32(p + 24);
    counts->leaps = bigEndian32(p + 28);
    counts->transitions = bigEndian32(p + 32);
    counts->types = bigEndian32(p + 36);
    counts->chars = bigEndian32(p + 40);
    return true;
}

// Bytes of the data block after a header with these counts; times are 4 or 8 bytes. Computed in
// 64 bits: each count is at most 2^32 - 1, so no sum overflows.
uint64_t blockBytes(const Counts& c, uint64_t timeBytes) {
    // timeBytes is 64 bits wide, which makes the products so too. With 8-byte times, 2
    // transitions, 1 type and 4 characters take 2 * 9 + 6 + 4 = 28 bytes.
    return c.transitions * (timeBytes + 1) + c.types * uint64_t{6} + c.chars + c.leaps * (timeBytes + 4) +
           c.standardFlags + c.utcFlags;
}

}  // namespace

std::optional<ZoneTransitions> ZoneTransitions::parse(const std::string& bytes, std::string* error) {
    const auto fail = [error](const char* why) {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    Counts counts;
    char version = 0;
    if (!readHeader(bytes, 0, &counts, &version)) {
        return fail("not a compiled zone file");
    }
    size_t at = kHeaderBytes;
    uint64_t timeBytes = 4;
    if (version != 0) {
        // Version 2 and later repeat the data with 64-bit times after the 32-bit block; the
        // second block is the whole of it.
        const uint64_t skip = blockBytes(counts, 4);
        if (skip > bytes.size() - at) {
            return fail("a zone file cut short");
        }
        at += static_cast<size_t>(skip);
        char second = 0;
        // The counts are overwritten here: from now on they describe the 64-bit block, no longer
        // the one just skipped.
        if (!readHeader(bytes, at, &counts, &second)) {
            return fail("a zone file without its 64-bit part");
        }
        at += kHeaderBytes;
        timeBytes = 8;
    }
    // Both ways here have read a whole header before `at`, so the subtraction cannot wrap. Once
    // this passes, the tables below lie inside `bytes`.
    if (blockBytes(counts, timeBytes) > bytes.size() - at) {
        return fail("a zone file cut short");
    }
    if (counts.types == 0 || counts.chars == 0) {
        return fail("a zone file without local time types");
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const unsigned char* times = p;
    // The tables follow each other without gaps: times, one index byte per transition, six bytes
    // per type, then the abbreviations' characters.
    const unsigned char* indices = times + counts.transitions * timeBytes;
    const unsigned char* types = indices + counts.transitions;
    const char* chars = reinterpret_cast<const char*>(types + counts.types * 6);

    std::vector<LocalType> local(counts.types);
    for (uint32_t i = 0; i < counts.types; ++i) {
        const unsigned char* t = types + i * 6;
        // A type's six bytes are a 32-bit offset, the summer time flag and the place where its
        // abbreviation starts.
        const uint32_t at_chars = t[5];
        if (at_chars >= counts.chars) {
            return fail("a zone file naming an abbreviation it does not hold");
        }
        local[i].offset = static_cast<int32_t>(bigEndian32(t));
        local[i].summer = t[4] != 0;
        const char* start = chars + at_chars;
        // The bound ends the name at the end of the table even when no null byte follows it.
        local[i].abbreviation.assign(start, strnlen(start, counts.chars - at_chars));
    }

    ZoneTransitions zone;
    // Before the first transition: the first type that is not summer time, or the first type.
    const auto standard =
        std::find_if(local.begin(), local.end(), [](const LocalType& t) { return !t.summer; });
    // `local` is not resized after this, so pointers into it stay valid; front() exists because a
    // count of zero types was refused above.
    const LocalType* current = standard != local.end() ? &*standard : &local.front();
    zone.offsets_.push_back(current->offset);
    int64_t previous = 0;
    for (uint32_t i = 0; i < counts.transitions; ++i) {
        const int64_t start =
            timeBytes == 8 ? bigEndian64(times + i * 8) : static_cast<int32_t>(bigEndian32(times + i * 4));
        // Also checked for transitions that are merged away below, since `previous` is set before
        // the skip. offsetAt's binary search depends on this order.
        if (i > 0 && start <= previous) {
            return fail("a zone file whose transitions are out of order");
        }
        previous = start;
        if (indices[i] >= counts.types) {
            return fail("a zone file naming a local time type it does not hold");
        }
        const LocalType* next = &local[indices[i]];
        // A transition that changes nothing adds no period, and `current` stays as it is: going
        // from +9 hours to another type with the same offset, flag and abbreviation leaves both
        // vectors alone.
        if (next->offset == current->offset && next->summer == current->summer &&
            next->abbreviation == current->abbreviation) {
            continue;
        }
        // Both vectors grow together, which keeps offsets_ one longer than starts_.
        zone.starts_.push_back(start);
        zone.offsets_.push_back(next->offset);
        current = next;
    }
    return zone;
}

int ZoneTransitions::offsetAt(int64_t utcSeconds, bool* last) const {
    // Counts the starts at or before the instant. With starts 100 and 200, second 99 gives period
    // 0, 100 gives 1 and 200 gives 2, the last one. The result is at most starts_.size(), still a
    // valid index into offsets_.
    const size_t period =
        static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), utcSeconds) - starts_.begin());
    if (last != nullptr) {
        *last = period == starts_.size();
    }
    return offsets_[period];
}
