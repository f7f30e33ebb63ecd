#pragma once

#include <functional>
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
