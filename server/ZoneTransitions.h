#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The offsets a compiled zone file (TZif) lists, read from its bytes: the periods between its
// transitions, each with the offset from UTC in force. Periods that differ in nothing (offset,
// abbreviation, summer time or not) are one period, so "the last listed period" begins where the
// zone last changed, as the zone library that used to serve the server's zone counted it; the
// closing rule (ZoneFile::closingRule) decides within that period.
class ZoneTransitions {
public:
    // The listing in `bytes`, a whole zone file; null with the reason in *error when the bytes
    // are not a well-formed one (they come from a folder anyone with the rights may write to).
    static std::optional<ZoneTransitions> parse(const std::string& bytes, std::string* error);

    // Seconds to add to `utcSeconds` for the zone's local time, as listed; *last (when not null)
    // is set to whether the instant falls in the last listed period, which has no end.
    int offsetAt(int64_t utcSeconds, bool* last) const;

private:
    ZoneTransitions() = default;

    // Each period's first second, ascending; the first period has none (it reaches back without
    // end), so starts_ holds one fewer than offsets_.
    std::vector<int64_t> starts_;
    std::vector<int32_t> offsets_;
};
