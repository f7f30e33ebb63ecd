#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "RankingStore.h"
#include "RateLimiter.h"
#include "ReplayStore.h"

// The ranking endpoints over a store: POST /ranking checks a submission (on the loop that read
// it) and keeps it (on a writer thread, with the others waiting then), GET /ranking
// answers one board as JSON, GET /ranking.html both boards as a page. Called from many loop
// threads at once. Boards are answered from a cache that a submission through this server clears
// and that is never older than a second, so servers sharing one database see each other's
// submissions within that second.
class RankingApi {
public:
    // `submissionsPerMinute` per client address; 0: no limit.
    RankingApi(std::unique_ptr<RankingStore> store, int submissionsPerMinute);

    // The refusal of a submission (rate limit, bad field), or nullopt with the checked submission
    // in *submission, dated `nowSeconds` (Unix time).
    std::optional<HttpResponse> check(const HttpRequest& request, int64_t nowSeconds,
                                      RankingSubmission* submission);
    // Writes checked submissions in one transaction and gives each its answer, in order: 200 with
    // the player's best once committed, 503 when the transaction (or that row alone) failed.
    // `written`: as RankingStore::submitInTurn's.
    std::vector<HttpResponse> store(
        const std::vector<RankingSubmission>& submissions, const std::function<void()>& written = [] {});
    HttpResponse board(const HttpRequest& request);
    HttpResponse page();
    int writers() const { return store_->writers(); }

    // The replays beside the boards: board entries and the page then link to theirs, and
    // GET /replay/ID answers. Set before the first request.
    void attachReplays(std::unique_ptr<ReplayStore> replays) { replays_ = std::move(replays); }
    ReplayStore* replays() const { return replays_.get(); }
    // GET /replay/ID: the replay as the runner's script.
    HttpResponse replay(const std::string& id);

    // The fields besides the replay; the replay may take kMaxReplayBytes more, twice over in the
    // body for its escapes (a line's end is two bytes in JSON).
    static constexpr size_t kMaxFieldsBytes = 1024;
    static constexpr size_t kMaxReplayBytes = 1024 * 1024;
    static constexpr size_t kMaxBodyBytes = kMaxFieldsBytes + 2 * kMaxReplayBytes;
    static constexpr size_t kMaxNameCharacters = 16;

private:
    struct Cached {
        uint64_t generation = 0;
        int64_t atMs = 0;
        HttpResponse response;
    };

    bool cached(const std::string& key, HttpResponse* response);
    void remember(const std::string& key, uint64_t generation, const HttpResponse& response);

    // Each entry's replay, by player; empty when there are no replays or they cannot be read.
    std::map<std::string, ReplayRecord> linksFor(int chara, const std::vector<RankingEntry>& entries);

    std::unique_ptr<RankingStore> store_;
    std::unique_ptr<ReplayStore> replays_;  // null: no replays are kept
    RateLimiter limiter_;
    std::atomic<uint64_t> generation_{0};  // bumped by every stored submission
    std::mutex cacheMutex_;
    std::map<std::string, Cached> cache_;
};
