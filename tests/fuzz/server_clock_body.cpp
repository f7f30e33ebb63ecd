// The server clock's answers as the game reads them: any body a server, a proxy or a captive
// portal may send. The time reading never crashes and agrees with a plain reading of a body that
// is decimal digits between white space, taking only a positive time that fits; a day is taken
// only as eight digits, unchanged.

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "app/ServerClock.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The time a body states, worked out digit by digit: nothing unless the body is digits with only
// white space around them, nothing for a value of 0 or one past the range of a long long.
std::optional<long long> statedTime(const std::string& body) {
    size_t first = 0;
    size_t last = body.size();
    while (first < last && isSpace(body[first])) {
        ++first;
    }
    while (last > first && isSpace(body[last - 1])) {
        --last;
    }
    std::string digits = body.substr(first, last - first);
    for (char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
    }
    const size_t nonZero = digits.find_first_not_of('0');
    if (nonZero == std::string::npos) {
        return std::nullopt;
    }
    digits.erase(0, nonZero);
    const std::string limit = std::to_string(LLONG_MAX);
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
        return std::nullopt;
    }
    return std::stoll(digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);

    const std::optional<long long> seconds = ServerClock::parseUnixTime(body);
    if (seconds != statedTime(body) || (seconds && *seconds <= 0)) {
        __builtin_trap();  // a time the hearts would count from that the body does not state
    }

    bool eightDigits = body.size() == 8;
    for (char c : body) {
        eightDigits = eightDigits && isDigit(c);
    }
    const std::optional<std::string> day = ServerClock::parseDay(body);
    if (day.has_value() != eightDigits || (day && *day != body)) {
        __builtin_trap();  // a day the login bonus would compare that is not the server's day
    }
    return 0;
}
