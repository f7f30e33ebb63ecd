#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The game server's day and time, asked with one blocking GET each (3 s at most) on the engine's
// thread. The three layers that ask (title, battle, character select) all come here.

inline constexpr const char* kServerDayPath = "/zelvo/date.php";
inline constexpr const char* kServerTimePath = "/zelvo/unixtime.php";
// Answers longer than this are refused: the day and the time are a few bytes each.
inline constexpr size_t kServerAnswerLimit = 64 * 1024;

// GET `url` and append the body to `buffer` (not NUL-terminated). True when the transfer
// completed and the buffer is not empty; the HTTP status is not looked at. A body over
// kServerAnswerLimit stops the transfer and fails the call.
bool getServerDate(const std::string& url, std::vector<char>& buffer);

// The server's base URL ("http://127.0.0.1:8080"), set by the host before launch; empty until
// then, which makes every request fail like a missing network.
void setServerBaseUrl(std::string baseUrl);
// The base URL followed by `path`.
std::string serverUrl(const std::string& path);

// Told of every request after it ends, with its URL and result; the headless runner logs these.
// Empty to stop.
void setRequestObserver(std::function<void(const std::string& url, bool ok)> observer);

// What the game makes of the two answers. The body checks are pure so that every reader (the
// hearts, the login bonus, a fuzz target) applies the same ones.
class ServerClock {
public:
    ServerClock() = delete;

    // The seconds since the Unix epoch a time answer states: decimal digits and nothing else,
    // white space around them allowed. Anything else (an error page, a proxy's notice, a sign,
    // an exponent, other scripts' digits), a value of 0, or one past the range of a long long is
    // no answer and yields nullopt, whatever the HTTP status was.
    static std::optional<long long> parseUnixTime(const std::string& body);
    // A day answer is exactly eight decimal digits (year, month, day: "20260101") and nothing
    // else; anything else yields nullopt.
    static std::optional<std::string> parseDay(const std::string& body);

    struct TimeAnswer {
        std::string body;  // verbatim, as it is kept in the saved state
        long long seconds;
    };
    // Asks the time endpoint; nullopt when the server did not answer or answered no time.
    static std::optional<TimeAnswer> askUnixTime();
};
