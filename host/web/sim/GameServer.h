#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RankingStore.h"

// The runner's embedded game server as a page can have it: no sockets, but the same answers
// from inside the module. A scripted run in the browser reaches it through serverTransfer
// (InProcessTransfer.cpp), so its day and time answers, its silences and its scripted replies are
// the native runner's, byte for byte. The class has the name and the calls of server/GameServer.h
// that host/sim's SimServer uses, so that SimServer compiles unchanged against it.
class GameServer {
public:
    struct Options {
        std::string bind;
        int port = 0;
        std::string zone = "Asia/Tokyo";
        struct {
            int threads = 0;
            bool loopsOnDemand = false;
        } limits;
        std::string db = ":memory:";
        // The board's storage; kept, never opened: no game in a page posts to its runner's server.
        std::function<std::unique_ptr<RankingStore>(const std::string& db, std::string* error)> openStore{};
    };

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    bool start(std::string* error);
    void stop();
    // The answers come from inside the page's own module: there is no thread to start.
    void serve() {}
    std::string baseUrl() const { return kBaseUrl; }
    void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    bool setListening(bool listening);
    void setSilent(bool silent) { silent_ = silent; }
    void setDay(std::optional<std::string> day) { day_ = std::move(day); }
    void setReply(const std::string& path, int status, const std::string& body);
    void clearReply(const std::string& path) { replies_.erase(path); }

    // The body the server would send for a GET of `url`, or nullopt when no answer would come
    // (stopped, not listening, silent, another host).
    static std::optional<std::string> answer(const std::string& url);

    // The day in Asia/Tokyo (UTC+9 all year since 1951) of `seconds` since the epoch, "YYYYMMDD".
    static std::string tokyoDay(int64_t seconds);

    static constexpr const char* kBaseUrl = "http://127.0.0.1:1";

private:
    std::optional<std::string> route(const std::string& path) const;

    Options options_;
    std::function<int64_t()> clock_;
    bool running_ = false;
    bool listening_ = true;
    bool silent_ = false;
    std::optional<std::string> day_;
    std::map<std::string, std::string> replies_;  // path → body (the client reads no status)
};
