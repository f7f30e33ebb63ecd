/*
 * Decides whether a replay script holds only what a player could have done, and collects its
 * starting state; no battle is run here. The check walks the text once, splits each line into
 * words and tests them by their verb. `scene battle` divides the script: settings come before it,
 * frames and input after it, and it appears exactly once. The first line that breaks a rule ends
 * the walk with a message, usually carrying its number.
 */
#include "ReplayRules.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A touch lands on the device's frame; anything farther is no finger's.
constexpr double kFarthestPoint = 1e6;
constexpr int kSmallestFrame = 160;
constexpr int kLargestFrame = 4096;
// Clocks from 1970 up to the year 5000; the device clock is whatever the player's machine says.
constexpr int64_t kLatestClock = 95617584000;
constexpr int kLargestMode = 99;
// What the sound setting aside, the starting state is these keys alone, in the tray's order.
constexpr const char* kItemKeys[5] = {"bombGoldKey", "bombBigKey", "bombSweepKey", "bombRemoteKey",
                                      "bombEnergyKey"};
constexpr const char* kSoulKey = "soulKey";
constexpr const char* kSoundKey = "soundKey";

// Eighteen digits at most reach 999999999999999999, which fits an int64_t, so the conversion in
// wholeIn cannot overflow. A sign is not a digit, so "-1" and "+1" are refused, while leading
// zeros pass.
bool digitsOnly(std::string_view word) {
    return !word.empty() && word.size() <= 18 &&
           word.find_first_not_of("0123456789") == std::string_view::npos;
}

// *value is written even when the number is out of range, so callers may use it only after true.
bool wholeIn(std::string_view word, int64_t low, int64_t high, int64_t* value) {
    if (!digitsOnly(word)) {
        return false;
    }
    *value = std::strtoll(std::string(word).c_str(), nullptr, 10);
    return *value >= low && *value <= high;
}

// The runner's plain decimals: no suffix, no "inf" or hexadecimal.
bool point(std::string_view word) {
    if (word.empty() || word.size() > 32 ||
        word.find_first_not_of("+-.0123456789eE") != std::string_view::npos) {
        return false;
    }
    // A string_view need not end in a NUL, and strtod needs one, hence the copy.
    const std::string text(word);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole word must be consumed: "1-2" passes the character test, but strtod stops after the
    // 1. "1e999" is consumed whole yet becomes infinity, which isfinite refuses.
    return end == text.c_str() + text.size() && std::isfinite(value) && std::fabs(value) <= kFarthestPoint;
}

// The words of a line before its comment. False for what the runner would read otherwise
// than these rules do: quotes, control characters.
bool words(std::string_view line, std::vector<std::string_view>* out) {
    out->clear();
    // The comment is cut off before any byte is tested, so quotes and accented letters are fine
    // after a '#'. No space is needed before it: "up#x" gives the word "up".
    const size_t comment = line.find('#');
    if (comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // '\r' counts as a blank, so scripts with CRLF line ends read the same as those with LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            const auto byte = static_cast<unsigned char>(line[i]);
            if (byte < 0x21 || byte > 0x7E || byte == '"') {
                return false;
            }
            ++i;
        }
        // The words are views into the caller's text, not copies, and hold only while that text
        // lives.
        out->push_back(line.substr(start, i - start));
    }
    return true;
}

std::string at(int number, const std::string& why) {
    return "line " + std::to_string(number) + ": " + why;
}

}  // namespace

// Indexes follow kItemKeys, so reordering those keys would put counts under the wrong names here.
// The values are all numbers, so nothing needs escaping.
std::string ReplayRules::Start::itemsJson() const {
    return "{\"gold\":" + std::to_string(items[0]) + ",\"big\":" + std::to_string(items[1]) +
           ",\"sweep\":" + std::to_string(items[2]) + ",\"remote\":" + std::to_string(items[3]) +
           ",\"energy\":" + std::to_string(items[4]) + ",\"souls\":" + std::to_string(souls) + "}";
}

bool ReplayRules::check(std::string_view text, const Limits& limits, Start* start, std::string* error) {
    if (text.size() > limits.maxBytes) {
        *error = "the replay is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }
    // Filled locally and copied to *start only at the end, so a refused replay leaves the caller's
    // Start untouched.
    Start result;
    bool windowSet = false;
    bool clockSet = false;
    bool started = false;
    bool keySet[7] = {};  // the five items, souls, sound
    std::vector<std::string_view> word;
    int number = 0;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        // A last line without a newline runs to the end of the text; `from` then lands past the
        // size and the loop ends.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(from, end - from);
        from = end + 1;
        ++number;
        const size_t comment = line.find('#');
        // words() would refuse a NUL too, but with the general message; testing first names the
        // real cause.
        for (size_t i = 0; i < line.size() && i < comment; ++i) {
            if (line[i] == '\0') {
                *error = at(number, "a NUL byte");
                return false;
            }
        }
        if (!words(line, &word)) {
            *error = at(number, "only plain words of printable ASCII, without quotes, are read");
            return false;
        }
        // Blank and comment lines do nothing, but they were already counted, so the numbers in
        // messages match the file.
        if (word.empty()) {
            continue;
        }
        const std::string_view verb = word[0];
        const size_t count = word.size();
        const std::string named = "`" + std::string(verb) + "`";
        int64_t value = 0;
        if (verb == "window" || verb == "clock" || verb == "store") {
            if (started) {
                *error = at(number, named + " after the battle has started");
                return false;
            }
        }
        if (verb == "window") {
            int64_t high = 0;
            if (windowSet || count != 3 || !wholeIn(word[1], kSmallestFrame, kLargestFrame, &value) ||
                !wholeIn(word[2], kSmallestFrame, kLargestFrame, &high)) {
                *error = at(number, "`window W H` once, each from 160 to 4096");
                return false;
            }
            windowSet = true;
            result.frameWide = static_cast<int>(value);
            result.frameHigh = static_cast<int>(high);
        } else if (verb == "clock") {
            if (clockSet || count != 2 || !wholeIn(word[1], 0, kLatestClock, &value)) {
                *error = at(number, "`clock EPOCH` once, in seconds from 1970");
                return false;
            }
            clockSet = true;
            result.clock = value;
        } else if (verb == "store") {
            if (count != 5 || word[1] != "set") {
                *error = at(number, named + " other than `store set` is not a player's input");
                return false;
            }
            const std::string_view key = word[2];
            // The slot indexes keySet: 0 to 4 for the items in kItemKeys order, 5 for souls, 6 for
            // sound. It stays -1 for any other key, which is then refused.
            int slot = -1;
            for (int i = 0; i < 5; ++i) {
                slot = key == kItemKeys[i] ? i : slot;
            }
            slot = key == kSoulKey ? 5 : key == kSoundKey ? 6 : slot;
            if (slot < 0) {
                *error = at(number, "`store set " + std::string(key) +
                                        "`: only the starting item counts, souls and sound may be set");
                return false;
            }
            if (keySet[slot]) {
                *error = at(number, "`store set " + std::string(key) + "` twice");
                return false;
            }
            keySet[slot] = true;
            // The sound setting is checked for form and then dropped, as Start has no place for
            // it.
            if (slot == 6) {
                if (word[3] != "bool" || (word[4] != "true" && word[4] != "false")) {
                    *error = at(number, "soundKey is a bool, true or false");
                    return false;
                }
                continue;
            }
            const int most = slot == 5 ? kMaxSouls : kMaxItems;
            if (word[3] != "int" || !wholeIn(word[4], 0, most, &value)) {
                *error = at(number, std::string(key) + " is an int from 0 to " + std::to_string(most) +
                                        ", what a player can hold");
                return false;
            }
            (slot == 5 ? result.souls : result.items[slot]) = static_cast<int>(value);
        } else if (verb == "scene") {
            int64_t mode = 0;
            if (started || count != 4 || word[1] != "battle" || !wholeIn(word[2], 0, 1, &value) ||
                !wholeIn(word[3], 0, kLargestMode, &mode)) {
                *error = at(number, started ? "`scene` after the battle has started"
                                            : "the one scene is `scene battle CHARA MODE`, CHARA 0 or 1");
                return false;
            }
            started = true;
            result.chara = static_cast<int>(value);
            result.mode = static_cast<int>(mode);
        } else if (verb == "frames") {
            // Each count is bounded before it is added, so the sum is at most twice the limit when
            // it is tested below. With a limit of 7200, `frames 7200` passes and a following
            // `frames 1` is refused as longer than 2 minutes, at 3600 frames a minute.
            if (count != 2 || !wholeIn(word[1], 0, limits.maxFrames, &value)) {
                *error = at(number, "`frames N` with N a whole number of frames");
                return false;
            }
            if (!started) {
                *error = at(number, "`frames` before `scene battle`");
                return false;
            }
            result.frames += value;
            if (result.frames > limits.maxFrames) {
                *error = "the replay is longer than " + std::to_string(limits.maxFrames / 3600) +
                         " minutes of play";
                return false;
            }
        } else if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
            // Only the form is checked in this branch and the next two; whether the battle has
            // started is tested once for them all after the chain.
            if (count != 3 || !point(word[1]) || !point(word[2])) {
                *error = at(number, named + " X Y, in points");
                return false;
            }
        } else if (verb == "key") {
            if (count != 2 || (word[1] != "back" && word[1] != "menu")) {
                *error = at(number, "`key back` or `key menu`");
                return false;
            }
        } else if (verb == "background" || verb == "foreground") {
            if (count != 1) {
                *error = at(number, named + " takes nothing");
                return false;
            }
        } else {
            *error = at(number, named + " is not a player's input");
            return false;
        }
        // A `scene` line has set `started` by now and passes. A script opening with `tap 10 20`
        // has a well-formed line but is refused here.
        if (!started && verb != "window" && verb != "clock" && verb != "store") {
            *error = at(number, named + " before `scene battle`");
            return false;
        }
    }
    // Reached by an empty text, or one with only comments and settings: each line was acceptable,
    // but there is nothing to play.
    if (!started) {
        *error = "the replay starts no battle (`scene battle CHARA MODE`)";
        return false;
    }
    *start = result;
    return true;
}
