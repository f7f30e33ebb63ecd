#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "HttpEventServer.h"
#include "RankingApi.h"
#include "ReplayRules.h"
#include "ReplayVerifier.h"
#include "StaticSite.h"
#include "SubmissionQueue.h"
#include "TimeZone.h"

// The game server: "/zelvo/date.php" answers the server's day in its zone as eight digits
// (YYYYMMDD), "/zelvo/unixtime.php" the Unix time in decimal seconds, "/ranking" and
// "/ranking.html" the ranking boards, and every other path a file of the served folder, if any. It answers on
// threads of its own; every control below may be called from any thread while it runs, which is how the
// desktop host and the headless runner embed it and steer it.
class GameServer {
public:
    struct Options {
        std::string bind = "127.0.0.1";
        int port = 8080;  // 0: any free port, see port()
        std::string zone = "Asia/Tokyo";
        // The boards' storage: a SQLite file, ":memory:", or a "postgresql://" URI.
        std::string db = ":memory:";
        int submissionsPerMinute = 10;  // per client address; 0: no limit
        HttpEventServer::Limits limits{};
        // A folder served at "/" beside the endpoints (the browser build); empty: none.
        std::string web{};
        // Opens `db`; null: RankingStore::open (SQLite only). zelvoria-server passes
        // RankingStoreFactory::open, which opens PostgreSQL too.
        std::function<std::unique_ptr<RankingStore>(const std::string& db, std::string* error)> openStore{};

        // Replays: off takes scores as they come (replays are not read); prefer plays each
        // submitted replay again and keeps a score whose replay does not reach it, marked
        // unverified; require refuses it (422). Replays are kept beside the boards, in `db`.
        enum class Verify { off, prefer, require };
        Verify verify = Verify::off;
        ReplayVerifier::Options verifier{};
        // Opens the replays' table in `db`; null: SQLite only. zelvoria-server passes
        // RankingStoreFactory::openReplays, which opens PostgreSQL too.
        std::function<std::unique_ptr<ReplayStore>(const std::string& db, std::string* error)> openReplays{};
    };

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Loads the zone, opens the boards, binds and starts answering. False with a message in
    // *error when the zone is unknown, the database cannot be opened or the address bound.
    bool start(std::string* error);
    // Stops answering and waits for the server's threads; a request held by setSilent gets 503.
    void stop();
    // With `limits.loopsOnDemand`, starts answering what the bound port has queued and will
    // take; otherwise nothing to do.
    void serve();

    // The bound port (the real one when 0 was asked for); 0 before start.
    int port() const;
    // "http://HOST:PORT", with 127.0.0.1 for a loopback or wildcard bind and an IPv6 address in
    // brackets.
    std::string baseUrl() const;
    // Takes the zone's file apart now instead of at the first day question; for a host whose
    // game waits for that answer inside a frame. From any thread after start.
    void prepareZone() const;

    // Seconds since the Unix epoch; the default reads the system clock. Called on the server's
    // threads, so it must be safe to call from there.
    void setClock(std::function<int64_t()> clock);
    // False closes the listening socket (connections are refused); true listens again on the same
    // port. False when the port cannot be bound again.
    bool setListening(bool listening);
    // True: requests are accepted and never answered, until the client gives up, silence is
    // turned off or the server stops.
    void setSilent(bool silent);
    // A fixed text for the day endpoint instead of the clock's day; nullopt goes back to the clock.
    void setDay(std::optional<std::string> day);
    // `path` answers GET with this status and body until cleared, whatever else is set.
    void setReply(const std::string& path, int status, const std::string& body);
    void clearReply(const std::string& path);

private:
    struct Reply {
        int status;
        std::string body;
    };

    bool listen(std::string* error);
    // Reads the served folder, when one is given; false with a message when it cannot be served.
    bool openSite(std::string* error);
    std::optional<HttpResponse> handle(const HttpRequest& request);
    HttpResponse route(const HttpRequest& request);
    // Checks a submission and hands it to the writer; the answer follows through write().
    HttpResponse submitLater(const HttpRequest& request);
    // On a writer thread: commits the batch, then answers each of it.
    void write(std::vector<PendingSubmission>& batch, const std::function<void()>& written);
    // A checked submission that carries a replay: played again, then written or refused.
    HttpResponse verifyLater(PendingSubmission pending, const ReplayRules::Start& start);
    // On a verifier thread: the replay's verdict decides.
    void verified(PendingSubmission& pending, const ReplayRules::Start& start,
                  ReplayVerifier::Verdict verdict);
    // Hands a submission to the writer; false when its queue is full.
    bool queueForWriter(PendingSubmission pending);
    // An answer given later, from any thread.
    void answer(const HttpRequest::Ticket& ticket, HttpResponse response);

    const Options options_;
    std::optional<TimeZone> zone_;         // set by start, read-only afterwards
    std::unique_ptr<RankingApi> ranking_;  // set by start, kept across setListening
    std::unique_ptr<StaticSite> site_;     // set by start when a folder is served; read-only afterwards

    // The answers' state.
    mutable std::mutex mutex_;
    std::function<int64_t()> clock_;
    std::optional<std::string> day_;
    std::map<std::string, Reply> replies_;
    bool silent_ = false;
    int port_ = 0;

    // Starting and stopping the listener; never held by a request, and taken before `mutex_`.
    std::mutex listenerMutex_;
    std::unique_ptr<HttpEventServer> listener_;

    // Submissions are written here, a batch per transaction, never on an event loop. Declared
    // after the boards: it goes first, while the boards it writes still exist.
    std::unique_ptr<SubmissionQueue> writer_;
    // Replays are played here; declared last, so that no verdict reaches a writer that is gone.
    std::unique_ptr<ReplayVerifier> verifier_;
};
