// The server clock's answers as the game reads them: any body a server, a proxy or a captive
// portal may send. The time reading never crashes and agrees with a plain reading of the leading
// decimal (white space, a sign, digits), taking only a positive time that fits; a day is taken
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

// The time a body states, worked out digit by digit: nothing for no digits, for a value of 0 or
// less, or for one past 19 significant digits or the range of a long long.
std::optional<long long> statedTime(const std::string& body) {
    const char* text = body.c_str();  // a NUL in the body ends it, as for every C reader
    size_t i = 0;
    while (isSpace(text[i])) {
        ++i;
    }
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    std::string digits;
    while (isDigit(text[i])) {
        digits += text[i++];
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos || negative) {
        return std::nullopt;
    }
    digits.erase(0, first);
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
