/*
 * Asks the game server for its time and accepts the answer only when the whole body reads as one
 * number. A request runs from askUnixTime through serverUrl and getServerDate, which calls the two
 * optional hooks around the transfer, to parseUnixTime. The base URL and both hooks are shared by
 * all requests.
 */
#include "app/ServerClock.h"

#include <climits>

#include "app/ServerTransfer.h"

namespace {

std::string baseUrl;
std::function<void(const std::string&, bool)> requestObserver;
std::function<void()> requestStarter;

}  // namespace

bool getServerDate(const std::string& url, std::vector<char>& buffer) {
    // Runs before the transfer, which blocks this thread until it ends.
    if (requestStarter) {
        requestStarter();
    }
    const bool ok = serverTransfer(url, buffer, kServerAnswerLimit);
    if (requestObserver) {
        requestObserver(url, ok);
    }
    return ok;
}

void setServerBaseUrl(std::string url) {
    baseUrl = std::move(url);
}

std::string serverUrl(const std::string& path) {
    return baseUrl + path;
}

void setRequestObserver(std::function<void(const std::string& url, bool ok)> observer) {
    requestObserver = std::move(observer);
}

void setRequestStarter(std::function<void()> starter) {
    requestStarter = std::move(starter);
}

std::optional<long long> ServerClock::parseUnixTime(const std::string& body) {
    // Only the whole body counts: an error page that happens to start with digits ("404 page not
    // found"), an exponent ("1e308") or a sign is not a time, and reading its leading digits
    // would store a time that later credits decades of hearts.
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t first = 0;
    size_t last = body.size();
    while (first < last && isSpace(body[first])) {
        ++first;
    }
    while (last > first && isSpace(body[last - 1])) {
        --last;
    }
    if (first == last) {
        return std::nullopt;
    }
    long long value = 0;
    for (size_t i = first; i < last; ++i) {
        const char c = body[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // Tested before multiplying, because signed overflow is undefined. With value at
        // 922337203685477580 a next digit 7 gives exactly LLONG_MAX, while 8 lowers the bound to
        // 922337203685477579 and is refused.
        if (value > (LLONG_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    // Digits alone can still spell zero, as "0" or "000" do.
    if (value <= 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ServerClock::parseDay(const std::string& body) {
    // Unlike the time, nothing is trimmed: "20260101" followed by a newline is nine characters and
    // is refused.
    if (body.size() != 8) {
        return std::nullopt;
    }
    for (char c : body) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    return body;
}

std::optional<ServerClock::TimeAnswer> ServerClock::askUnixTime() {
    std::vector<char> buffer;
    if (!getServerDate(serverUrl(kServerTimePath), buffer)) {
        return std::nullopt;
    }
    std::string body(buffer.begin(), buffer.end());
    const std::optional<long long> seconds = parseUnixTime(body);
    if (!seconds) {
        return std::nullopt;
    }
    // The body keeps its surrounding white space; the seconds are already parsed, so it can be
    // moved.
    return TimeAnswer{std::move(body), *seconds};
}
