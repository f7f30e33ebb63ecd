/*
 * Answers a scripted run's requests from memory. start claims the module's single running slot;
 * the static answer reaches that server through it, cuts the URL down to its path, and route
 * chooses the body. An empty optional means no reply came, while an unknown path still gets a
 * body.
 */
#include "GameServer.h"

#include <cstdio>

namespace {

// The one server of the page's scripted run; it answers only while started.
GameServer* running = nullptr;

}  // namespace

GameServer::GameServer(Options options) : options_(std::move(options)) {}

GameServer::~GameServer() {
    stop();
}

bool GameServer::start(std::string* error) {
    if (running && running != this) {
        *error = "another game server runs in this page";
        return false;
    }
    running = this;
    running_ = true;
    return true;
}

void GameServer::stop() {
    running_ = false;
    // A server whose start was refused must not clear another's slot.
    if (running == this) {
        running = nullptr;
    }
}

bool GameServer::setListening(bool listening) {
    listening_ = listening;
    return true;
}

void GameServer::setReply(const std::string& path, int status, const std::string& body) {
    (void)status;  // the game's client takes any body, whatever its status
    replies_[path] = body;
}

std::string GameServer::tokyoDay(int64_t seconds) {
    // Days since the epoch to the civil date (Howard Hinnant's algorithm).
    int64_t local = seconds + 9 * 3600;
    // Rounds down before the epoch too: local -1 gives -86400 / 86400 = -1, not 0.
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    // Years now begin on 1 March, so a leap day falls last. Second 0 gives day 719468: era 4,
    // yearOfEra 369, dayOfYear 306, monthIndex 10, hence 1 January, and the year goes up to 1970.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];  // room for any year a 64-bit count of seconds reaches
    std::snprintf(text, sizeof text, "%04lld%02lld%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

std::optional<std::string> GameServer::route(const std::string& path) const {
    if (!running_ || !listening_ || silent_) {
        return std::nullopt;
    }
    // Scripted replies win over the built-in time and date answers.
    if (const auto reply = replies_.find(path); reply != replies_.end()) {
        return reply->second;
    }
    // With no clock set the time is 0, so the computed day is 19700101.
    const int64_t now = clock_ ? clock_() : 0;
    if (path == "/zelvo/unixtime.php") {
        return std::to_string(now);
    }
    if (path == "/zelvo/date.php") {
        return day_ ? *day_ : tokyoDay(now);
    }
    return std::string("not found\n");
}

std::optional<std::string> GameServer::answer(const std::string& url) {
    const std::string base = kBaseUrl;
    if (!running || url.compare(0, base.size(), base) != 0) {
        return std::nullopt;
    }
    std::string path = url.substr(base.size());
    const size_t query = path.find('?');
    if (query != std::string::npos) {
        // Replies are looked up by the bare path, without its query.
        path.resize(query);
    }
    return running->route(path);
}
