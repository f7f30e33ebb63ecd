#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "TimeZone.h"

namespace httplib {
class Server;
}

// The game server's two endpoints: "/zelvo/date.php" answers the server's day in its zone as
// eight digits (YYYYMMDD), "/zelvo/unixtime.php" the Unix time in decimal seconds. It answers on
// a thread of its own; every control below may be called from any thread while it runs, which is
// how the desktop host and the headless runner embed it and steer it.
class GameServer {
public:
    struct Options {
        std::string bind = "127.0.0.1";
        int port = 8080;  // 0: any free port, see port()
        std::string zone = "Asia/Tokyo";
    };

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Loads the zone, binds and starts answering. False with a message in *error when the zone is
    // unknown or the address cannot be bound.
    bool start(std::string* error);
    // Stops answering and waits for the server thread; a request held by setSilent is let go.
    void stop();

    // The bound port (the real one when 0 was asked for); 0 before start.
    int port() const;
    // "http://HOST:PORT", with 127.0.0.1 for a loopback or wildcard bind and an IPv6 address in
    // brackets.
    std::string baseUrl() const;

    // Seconds since the Unix epoch; the default reads the system clock. Called on the server
    // thread, so it must be safe to call from there.
    void setClock(std::function<int64_t()> clock);
    // False closes the listening socket (connections are refused); true listens again on the same
    // port. False when the port cannot be bound again.
    bool setListening(bool listening);
    // True: requests are accepted and never answered, until the client gives up, silence is
    // turned off or the server stops.
    void setSilent(bool silent);
    // A fixed text for the day endpoint instead of the clock's day; nullopt goes back to the clock.
    void setDay(std::optional<std::string> day);
    // `path` answers with this status and body until cleared, whatever else is set.
    void setReply(const std::string& path, int status, const std::string& body);
    void clearReply(const std::string& path);

private:
    struct Reply {
        int status;
        std::string body;
    };

    bool listen(std::string* error);
    void shutDownListener();
    void answer(const std::string& path, int* status, std::string* body);

    const Options options_;
    std::optional<TimeZone> zone_;  // set by start, read-only afterwards

    // The answers' state. A held request waits on `wake_` under this lock.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::function<int64_t()> clock_;
    std::optional<std::string> day_;
    std::map<std::string, Reply> replies_;
    bool silent_ = false;
    int port_ = 0;
    // Bumped whenever a listener is shut down, so that requests it holds let go: its worker
    // threads must end before the shutdown can finish.
    uint64_t generation_ = 0;

    // Starting and stopping the listener; never held by a request, and taken before `mutex_`.
    std::mutex listenerMutex_;
    std::unique_ptr<httplib::Server> listener_;
    std::thread thread_;
};
