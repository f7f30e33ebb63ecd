#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "GameServer.h"

// The embedded game server as the script steers it. It answers from the simulated device clock
// unless `server time` fixed its own; either way its time moves only with simulated time.
class SimServer {
public:
    SimServer();
    ~SimServer();

    // Binds a free loopback port. False with a message in *error.
    bool start(std::string* error);
    void stop();
    // Starts the server's threads, which wait for the game's first request.
    void serve() { server_.serve(); }
    std::string baseUrl() const { return server_.baseUrl(); }

    // The simulated time has moved: `deviceNow` is the device wall clock, `simSeconds` the
    // simulated seconds since the run started.
    void tick(int64_t deviceNow, double simSeconds);

    // The `server` commands. Each returns false with a message when the server cannot comply.
    bool on(std::string* error);
    bool off(std::string* error);
    bool silent(std::string* error);
    // From `simSeconds` on, the time endpoint answers `epoch` plus the simulated seconds since.
    void time(int64_t epoch, double simSeconds);
    void day(const std::string& text);
    void reply(const std::string& path, int status, const std::string& body);

private:
    void clearReplies();

    GameServer server_;
    // Read by the server's thread through its clock; written here on the engine's thread.
    std::atomic<int64_t> answerTime_{0};
    // `server time`: the epoch it answered and the simulated second it was given at.
    std::optional<int64_t> fixedEpoch_;
    double fixedAt_ = 0;
    std::set<std::string> replied_;
    bool listening_ = true;
};
