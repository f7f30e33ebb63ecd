/*
 * Runs the HTTP side of the game: the server's day and time, the ranking boards, kept replays and
 * an optional folder of files. Event loops call handle(), which applies silence and fixed replies
 * and passes the rest to route(). A score posted to the boards is checked there and answered
 * later: with verification on, one that carries a replay passes through verifyLater() and
 * verified() before it joins the writer's queue, and write() stores a batch and answers it by
 * ticket. listenerMutex_ guards the listener's life and is taken before mutex_, which guards the
 * overrides, the clock and the port.
 */
#include "GameServer.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr const char* kDayPath = "/zelvo/date.php";
constexpr const char* kTimePath = "/zelvo/unixtime.php";
constexpr const char* kRankingPath = "/ranking";
constexpr const char* kRankingPagePath = "/ranking.html";
constexpr const char* kReplayPrefix = "/replay/";
// Submissions waiting for the writer at most; more get 503 at once rather than waiting long.
constexpr size_t kWriterQueue = 4096;
// Submissions in one transaction at most: bounds what a batch holds and how long its first one
// waits for the last (a row is some microseconds in SQLite, a round trip in PostgreSQL).
constexpr size_t kMaxBatch = 256;

int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

HttpResponse text(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

HttpResponse notAllowed(const char* allow) {
    HttpResponse response = HttpResponse::refusal(405, std::string("this path answers only ") + allow);
    response.headers.emplace_back("Allow", allow);
    return response;
}

// The board's refusal of a replay, in its field-error form.
HttpResponse replayRefused(const std::string& why) {
    return HttpResponse::refusal(422, why, "replay");
}

// Shared by a full writer queue, a full verifier queue and a replay that could not be played: in
// each case nothing was decided about the score, so the client is told to try again after one
// second.
HttpResponse busy() {
    HttpResponse busy = HttpResponse::refusal(503, "too many submissions at once; try again");
    busy.headers.emplace_back("Retry-After", "1");
    return busy;
}

// HEAD counts as GET throughout; the event loop notes the method itself and tells the response
// writer.
bool isGet(const HttpRequest& request) {
    return request.method == "GET" || request.method == "HEAD";
}

}  // namespace

GameServer::GameServer(Options options) : options_(std::move(options)), clock_(systemSeconds) {}

GameServer::~GameServer() {
    stop();
    verifier_.reset();  // waits for the replays being played; their answers find no listener
    writer_.reset();    // runs what is queued; the answers find no listener and are dropped
}

// Each step runs only if the one before it succeeded, and a failing step leaves its reason in
// `message`. The lifecycle lock is held to the end, so stop() and setListening() wait for the
// outcome.
bool GameServer::start(std::string* error) {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    if (listener_) {
        return true;
    }
    std::string message;
    if (options_.port < 0 || options_.port > 65535) {
        message = "port out of range: " + std::to_string(options_.port);
    } else if (!openSite(&message)) {
        // `message` names the folder and what is wrong with it
    } else if (auto zone = TimeZone::load(options_.zone, &message)) {
        zone_ = std::move(zone);
        auto store = options_.openStore ? options_.openStore(options_.db, &message)
                                        : RankingStore::open(options_.db, &message);
        if (store) {
            ranking_ = std::make_unique<RankingApi>(std::move(store), options_.submissionsPerMinute);
            if (options_.verify != Options::Verify::off) {
                auto replays = options_.openReplays ? options_.openReplays(options_.db, &message)
                                                    : ReplayStore::openSqlite(options_.db, &message);
                if (!replays) {
                    if (error != nullptr) {
                        *error = message;
                    }
                    // setListening() takes a non-null ranking_ as the sign that there is something
                    // to serve, so the boards are dropped again when their replays cannot be
                    // opened.
                    ranking_.reset();
                    return false;
                }
                ranking_->attachReplays(std::move(replays));
                verifier_ = std::make_unique<ReplayVerifier>(options_.verifier);
            }
            // The writer, like the verifier above, must exist before listen(): a request can
            // arrive as soon as the port is bound, and submitLater() uses both without waiting for
            // start() to return.
            writer_ = std::make_unique<SubmissionQueue>(
                kWriterQueue, kMaxBatch, ranking_->writers(),
                [this](std::vector<PendingSubmission>& batch, const std::function<void()>& written) {
                    write(batch, written);
                });
            if (listen(&message)) {
                return true;
            }
        }
    }
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

bool GameServer::openSite(std::string* error) {
    // No folder is not a failure: site_ stays null and route() answers 404 for paths that are not
    // endpoints.
    if (options_.web.empty()) {
        return true;
    }
    site_ = StaticSite::load(options_.web, error);
    return site_ != nullptr;
}

// The caller holds listenerMutex_. A port bound once is asked for again: with options_.port 0 and
// a first bind that got 40123, port_ is 40123 and the next call asks for exactly that, so clients
// find the server where it was.
bool GameServer::listen(std::string* error) {
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        port = port_ != 0 ? port_ : options_.port;
    }
    HttpEventServer::Limits limits = options_.limits;
    if (verifier_) {
        // A submission carries its replay, and its answer waits for the replay to be played.
        limits.maxBodyBytes = std::max(limits.maxBodyBytes, RankingApi::kMaxBodyBytes);
        // The loop gives a deferred answer requestMs before it sends 503 itself, so the limit must
        // outlast the longest play. With requestMs 10000 and wallMs 20000 it becomes 25000.
        limits.requestMs = std::max(limits.requestMs, options_.verifier.wallMs + 5000);
    }
    auto server = std::make_unique<HttpEventServer>(
        [this](const HttpRequest& request) { return handle(request); }, limits);
    std::string message;
    if (!server->start(options_.bind, port, &message)) {
        if (error != nullptr) {
            *error = message;
        }
        return false;
    }
    // Taken only now because the new server's threads may already be in handle(), which needs the
    // same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    port_ = server->port();
    listener_ = std::move(server);
    return true;
}

// Safe to wait for the event loops under this lock because handle() never takes it. Verifier and
// writer threads that want to answer block here and then find no listener. The boards, the queues
// and port_ stay, so setListening(true) can listen again.
void GameServer::stop() {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    listener_.reset();
}

void GameServer::serve() {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    if (listener_) {
        listener_->serve();
    }
}

bool GameServer::setListening(bool listening) {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    if (!listening) {
        listener_.reset();
        return true;
    }
    if (listener_) {
        return true;
    }
    if (!ranking_) {
        return false;  // never started: there is no port to listen on again
    }
    return listen(nullptr);
}

int GameServer::port() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return port_;
}

void GameServer::prepareZone() const {
    if (zone_) {
        zone_->prepare();
    }
}

std::string GameServer::baseUrl() const {
    const std::string& bind = options_.bind;
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    const bool local = bind == "0.0.0.0" || bind == "::" || bind == "localhost" || bind.rfind("127.", 0) == 0;
    std::string host = bind;
    if (local) {
        host = "127.0.0.1";
    } else if (bind.find(':') != std::string::npos) {
        host = "[" + bind + "]";  // an IPv6 address: unbracketed, its colons would read as the port's
    }
    return "http://" + host + ":" + std::to_string(port());
}

// An empty function brings back the system clock, so clock_ can be called without a test. Requests
// copy it under the lock and call it afterwards, so the old clock may still be running when this
// returns.
void GameServer::setClock(std::function<int64_t()> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = clock ? std::move(clock) : std::function<int64_t()>(systemSeconds);
}

// The flag is cleared before the held requests are released, because each of them goes through
// handle() again and would be held once more. mutex_ is let go before listenerMutex_ is taken, to
// keep the order of the two.
void GameServer::setSilent(bool silent) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        silent_ = silent;
    }
    if (!silent) {
        std::lock_guard<std::mutex> lifecycle(listenerMutex_);
        if (listener_) {
            listener_->releaseHeld();
        }
    }
}

void GameServer::setDay(std::optional<std::string> day) {
    std::lock_guard<std::mutex> lock(mutex_);
    day_ = std::move(day);
}

// Matches the exact path and is looked up before route(), so it also serves paths that are
// otherwise unknown. Only GET and HEAD see it: a POST to the boards still goes to the writer.
void GameServer::setReply(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = Reply{status, body};
}

void GameServer::clearReply(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.erase(path);
}

// An empty result makes the loop hold the request, and silence wins over a fixed reply. The lock
// ends before route(), which takes the same non-recursive mutex and would deadlock.
std::optional<HttpResponse> GameServer::handle(const HttpRequest& request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (silent_) {
            return std::nullopt;
        }
        const auto reply = replies_.find(request.path);
        if (reply != replies_.end() && isGet(request)) {
            return text(reply->second.status, reply->second.body);
        }
    }
    return route(request);
}

HttpResponse GameServer::route(const HttpRequest& request) {
    const std::string& path = request.path;
    if (path == kDayPath || path == kTimePath) {
        if (!isGet(request)) {
            return notAllowed("GET, HEAD");
        }
        std::function<int64_t()> clock;
        std::optional<std::string> day;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            clock = clock_;
            day = day_;
        }
        // The clock runs outside the lock: it may be slow or take locks of its own.
        if (path == kTimePath) {
            return text(200, std::to_string(clock()));
        }
        // zone_ is set here, since start() loads it before it listens. A fixed day is sent as
        // given, without asking the clock.
        return text(200, day ? *day : zone_->dayText(clock()));
    }
    if (path == kRankingPath) {
        if (request.method == "POST") {
            return submitLater(request);
        }
        if (!isGet(request)) {
            return notAllowed("GET, HEAD, POST");
        }
        return ranking_->board(request);
    }
    if (path.rfind(kReplayPrefix, 0) == 0) {
        if (!isGet(request)) {
            return notAllowed("GET, HEAD");
        }
        return ranking_->replay(path.substr(std::string(kReplayPrefix).size()));
    }
    if (path == kRankingPagePath) {
        if (!isGet(request)) {
            return notAllowed("GET, HEAD");
        }
        return ranking_->page();
    }
    // Comes last, so a file in the folder cannot hide an endpoint. Other methods fall through to
    // 404, not 405.
    if (site_ && isGet(request)) {
        if (std::optional<HttpResponse> file = site_->answer(request)) {
            return std::move(*file);
        }
    }
    return HttpResponse::refusal(404, "no such path");
}

// Runs on an event loop, so it only checks and queues. What it returns is either the refusal
// itself or a deferred marker that keeps the connection held until its ticket is answered.
HttpResponse GameServer::submitLater(const HttpRequest& request) {
    std::function<int64_t()> clock;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        clock = clock_;
    }
    PendingSubmission pending;
    if (std::optional<HttpResponse> refused = ranking_->check(request, clock(), &pending.submission)) {
        return std::move(*refused);
    }
    // The ticket names the loop, the socket and the connection's serial, so a late answer cannot
    // reach a new client that was given the same socket number.
    pending.ticket = request.ticket;
    RankingSubmission& submission = pending.submission;
    if (!verifier_) {
        submission.replay.clear();  // today's board: replays are not read
    } else if (!submission.replay.empty()) {
        ReplayRules::Limits limits;
        limits.maxBytes = RankingApi::kMaxReplayBytes;
        limits.maxFrames = options_.verifier.maxFrames;
        ReplayRules::Start start;
        std::string why;
        if (!ReplayRules::check(submission.replay, limits, &start, &why)) {
            return replayRefused(why);
        }
        // A negative combo stands for one not given; verified() needs a real one to compare with
        // the replay's.
        if (submission.combo < 0) {
            return HttpResponse::refusal(400, "combo must be given with a replay", "combo");
        }
        // Refused under prefer as well as require, and before any play is spent on it. A mismatch
        // found later by playing is fatal only under require.
        if (start.chara != submission.chara) {
            return replayRefused("the replay is a battle of heroine " + std::to_string(start.chara));
        }
        return verifyLater(std::move(pending), start);
    } else if (options_.verify == Options::Verify::require) {
        return replayRefused("a replay of the battle must come with its score");
    }
    if (!queueForWriter(std::move(pending))) {
        return busy();
    }
    HttpResponse later;
    later.deferred = true;
    return later;
}

HttpResponse GameServer::verifyLater(PendingSubmission pending, const ReplayRules::Start& start) {
    auto job = std::make_shared<PendingSubmission>(std::move(pending));
    // A copy, because the text is needed twice: the verifier plays this one, and verified() stores
    // the one left in the job. The shared job keeps the submission alive until the verdict comes.
    std::string replay = job->submission.replay;
    const bool queued = verifier_->submit(
        std::move(replay),
        [this, job, start](ReplayVerifier::Verdict verdict) { verified(*job, start, std::move(verdict)); });
    if (!queued) {
        return busy();
    }
    HttpResponse later;
    later.deferred = true;
    return later;
}

// A replay that was not played gets 503 in both modes. Otherwise the first disagreement becomes
// `why`: for a submitted score 5000 and combo 40, a replay ending with 5000 and 38 gives "the
// replay ends with combo 38". Require then refuses with 422, while prefer goes on with `verified`
// false and keeps both replay and score.
void GameServer::verified(PendingSubmission& pending, const ReplayRules::Start& start,
                          ReplayVerifier::Verdict verdict) {
    RankingSubmission& submission = pending.submission;
    if (!verdict.played) {
        // Nothing was learnt of the replay (the machine is too busy, the worker missing).
        answer(pending.ticket, busy());
        return;
    }
    std::string why = verdict.error;
    if (why.empty() && !verdict.results) {
        why = "the replay does not end in the results";
    } else if (why.empty() && verdict.chara != submission.chara) {
        why = "the replay is a battle of heroine " + std::to_string(verdict.chara);
    } else if (why.empty() && verdict.score != submission.score) {
        why = "the replay ends with score " + std::to_string(verdict.score);
    } else if (why.empty() && verdict.combo != submission.combo) {
        why = "the replay ends with combo " + std::to_string(verdict.combo);
    }
    submission.verified = why.empty();
    if (!submission.verified && options_.verify == Options::Verify::require) {
        answer(pending.ticket, replayRefused(why));
        return;
    }
    ReplayRecord record;
    record.id = ReplayStore::newId();
    record.player = submission.player;
    record.chara = submission.chara;
    record.score = submission.score;
    record.combo = submission.combo;
    record.verified = submission.verified;
    record.items = start.itemsJson();
    record.date = submission.date;
    record.body = std::move(submission.replay);
    // A moved-from string has no promised content, so it is emptied explicitly. The writer gets
    // the record's id instead of the replay.
    submission.replay.clear();
    std::string error;
    // Kept before the score is written: an answered submission always has its replay.
    if (!ranking_->replays()->put(record, &error)) {
        answer(pending.ticket, HttpResponse::refusal(503, "the replay could not be kept; try again later"));
        return;
    }
    submission.replayId = record.id;
    // Copied first, because the move below may empty `pending` and the refusal still needs its
    // ticket.
    const HttpRequest::Ticket ticket = pending.ticket;
    if (!queueForWriter(std::move(pending))) {
        answer(ticket, busy());
    }
}

bool GameServer::queueForWriter(PendingSubmission pending) {
    return writer_->push(std::move(pending));
}

// The lock keeps the listener alive during the call. Serials come from one counter for the whole
// process, so a ticket from before a setListening(false) matches no connection of the next
// listener.
void GameServer::answer(const HttpRequest::Ticket& ticket, HttpResponse response) {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    if (listener_) {
        listener_->complete(ticket, std::move(response));
    }
}

void GameServer::write(std::vector<PendingSubmission>& batch, const std::function<void()>& written) {
    std::vector<RankingSubmission> submissions;
    submissions.reserve(batch.size());
    for (PendingSubmission& pending : batch) {
        // Only the submission is moved out; the tickets stay in the batch for the answers below.
        submissions.push_back(std::move(pending.submission));
    }
    // Every answer leaves after the commit: none is given for a row not yet durable.
    std::vector<HttpResponse> answers = ranking_->store(submissions, written);
    // Taken after the commit, so a slow database does not hold up stop() or the verifier's
    // answers.
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    if (!listener_) {
        return;  // stopped or not listening: those connections are gone
    }
    std::vector<HttpRequest::Ticket> tickets;
    tickets.reserve(batch.size());
    for (const PendingSubmission& pending : batch) {
        tickets.push_back(pending.ticket);
    }
    // Tickets and answers are paired by position, so both must keep the order of the batch.
    listener_->complete(tickets, answers);
}
