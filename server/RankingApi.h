#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "RankingStore.h"
#include "RateLimiter.h"

// The ranking endpoints over a store: POST /ranking checks and keeps a submission, GET /ranking
// answers one board as JSON, GET /ranking.html both boards as a page. Called from many loop
// threads at once. Boards are answered from a cache that a submission through this server clears
// and that is never older than a second, so servers sharing one database see each other's
// submissions within that second.
class RankingApi {
public:
    // `submissionsPerMinute` per client address; 0: no limit.
    RankingApi(std::unique_ptr<RankingStore> store, int submissionsPerMinute);

    // `nowSeconds`: Unix time the submission is dated with.
    HttpResponse submit(const HttpRequest& request, int64_t nowSeconds);
    HttpResponse board(const HttpRequest& request);
    HttpResponse page();
    int writers() const { return store_->writers(); }

    static constexpr size_t kMaxBodyBytes = 1024;
    static constexpr size_t kMaxNameCharacters = 16;

private:
    struct Cached {
        uint64_t generation = 0;
        int64_t atMs = 0;
        HttpResponse response;
    };

    bool cached(const std::string& key, HttpResponse* response);
    void remember(const std::string& key, uint64_t generation, const HttpResponse& response);

    std::unique_ptr<RankingStore> store_;
    RateLimiter limiter_;
    std::atomic<uint64_t> generation_{0};  // bumped by every stored submission
    std::mutex cacheMutex_;
    std::map<std::string, Cached> cache_;
};
