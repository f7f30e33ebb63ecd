/*
 * Runs one embedded game server on a free loopback port and decides the time it answers with. The
 * engine's thread stores that time in answerTime_ through tick or time, and the server's clock
 * callback reads it. The commands keep replied_ and listening_ in step with the server, so that
 * on, off and silent start by dropping the scripted replies.
 */
#include "SimServer.h"

#include <cmath>

#include "LazyRankingStore.h"
#include "app/ServerClock.h"

namespace {

GameServer::Options loopbackAnyPort() {
    GameServer::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.limits.threads = 1;  // one game talks to it
    options.openStore = [](const std::string& db, std::string*) -> std::unique_ptr<RankingStore> {
        return std::make_unique<LazyRankingStore>(db);
    };
    return options;
}

}  // namespace

SimServer::SimServer() : server_(loopbackAnyPort()) {
    server_.setClock([this] { return answerTime_.load(); });
}

SimServer::~SimServer() {
    // The clock callback reads answerTime_, which is destroyed before server_, so the server has
    // to stop first.
    stop();
}

bool SimServer::start(std::string* error) {
    return server_.start(error);
}

void SimServer::stop() {
    server_.stop();
}

void SimServer::tick(int64_t deviceNow, double simSeconds) {
    if (fixedEpoch_) {
        // With epoch 1000 fixed at second 2.5, second 4.6 answers 1000 + floor(2.1) = 1002. The
        // 1e-9 keeps a difference that rounding left just under a whole second from losing that
        // second.
        answerTime_ = *fixedEpoch_ + static_cast<int64_t>(std::floor(simSeconds - fixedAt_ + 1e-9));
    } else {
        answerTime_ = deviceNow;
    }
}

bool SimServer::on(std::string* error) {
    clearReplies();
    server_.setSilent(false);
    // listening_ turns true only after success, so a failed attempt is made again by the next
    // call.
    if (!listening_ && !server_.setListening(true)) {
        *error = "the game server could not listen again on its port";
        return false;
    }
    listening_ = true;
    return true;
}

bool SimServer::off(std::string*) {
    clearReplies();
    server_.setSilent(false);
    if (listening_) {
        server_.setListening(false);
        listening_ = false;
    }
    return true;
}

bool SimServer::silent(std::string* error) {
    if (!on(error)) {
        return false;
    }
    server_.setSilent(true);
    return true;
}

void SimServer::time(int64_t epoch, double simSeconds) {
    server_.clearReply(kServerTimePath);
    replied_.erase(kServerTimePath);
    // Nothing clears this again: once fixed, the server's time no longer follows the device clock.
    fixedEpoch_ = epoch;
    fixedAt_ = simSeconds;
    answerTime_ = epoch;
}

void SimServer::day(const std::string& text) {
    server_.clearReply(kServerDayPath);
    replied_.erase(kServerDayPath);
    server_.setDay(text);
}

void SimServer::reply(const std::string& path, int status, const std::string& body) {
    server_.setReply(path, status, body);
    replied_.insert(path);
}

void SimServer::clearReplies() {
    for (const std::string& path : replied_) {
        server_.clearReply(path);
    }
    replied_.clear();
}
