#include "app/ServerClock.h"

#include <cerrno>
#include <cstdlib>

#include "app/ServerTransfer.h"

namespace {

std::string baseUrl;
std::function<void(const std::string&, bool)> requestObserver;

}  // namespace

bool getServerDate(const std::string& url, std::vector<char>& buffer) {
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

std::optional<long long> ServerClock::parseUnixTime(const std::string& body) {
    // c_str() ends the text for strtoll; a NUL inside the body just stops the digits there.
    const char* start = body.c_str();
    size_t i = 0;
    while (start[i] == ' ' || (start[i] >= '\t' && start[i] <= '\r')) {
        ++i;
    }
    size_t digits = i;
    if (start[digits] == '+' || start[digits] == '-') {
        ++digits;
    }
    if (start[digits] < '0' || start[digits] > '9') {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(start + i, &end, 10);
    if (errno == ERANGE || value <= 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ServerClock::parseDay(const std::string& body) {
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
    return TimeAnswer{std::move(body), *seconds};
}
