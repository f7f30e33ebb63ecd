/*
 * Fetches short text answers over HTTP with libcurl and turns them into a checked time or day. A
 * time request goes from askUnixTime through serverUrl and getServerDate to transfer, which blocks
 * until curl is done, and the body then passes through parseUnixTime. The base URL and the
 * observer are shared by all requests.
 */
#include "app/ServerClock.h"

#include <cerrno>
#include <cstdlib>

#include "app/CurlLibrary.h"

namespace {

std::string baseUrl;
std::function<void(const std::string&, bool)> requestObserver;

size_t appendToBuffer(char* data, size_t size, size_t count, void* target) {
    auto& buffer = *static_cast<std::vector<char>*>(target);
    const size_t bytes = size * count;
    // The first test keeps the subtraction from going below zero. With 65000 bytes held, 536 are
    // left, so a block of 1000 is refused whole.
    if (buffer.size() > kServerAnswerLimit || bytes > kServerAnswerLimit - buffer.size()) {
        return 0;  // fewer bytes taken than offered: curl stops the transfer with a write error
    }
    buffer.insert(buffer.end(), data, data + bytes);
    return bytes;
}

bool transfer(const std::string& url, std::vector<char>& buffer) {
    const CurlLibrary* lib = CurlLibrary::get();
    CURL* curl = lib ? lib->easyInit() : nullptr;
    if (curl == nullptr) {
        return false;
    }
    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, appendToBuffer);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &buffer);
    // In seconds; curl reads this option as a long, hence the L.
    lib->easySetopt(curl, CURLOPT_TIMEOUT, 3L);
    const CURLcode result = lib->easyPerform(curl);
    lib->easyCleanup(curl);
    // After a failure the buffer may still hold part of a body, so callers go by the result.
    return result == CURLE_OK && !buffer.empty();
}

}  // namespace

bool getServerDate(const std::string& url, std::vector<char>& buffer) {
    const bool ok = transfer(url, buffer);
    // Failures are reported too. The test is needed because calling an empty std::function throws.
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
    // strtoll sets errno but never clears it; an old ERANGE would otherwise reject a good value.
    errno = 0;
    char* end = nullptr;
    // Starts at the sign, not at the digits, so "-5" is read as negative and refused below.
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
    // Eight characters are not enough: "2026-1-1" has the length but fails at the first hyphen.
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
