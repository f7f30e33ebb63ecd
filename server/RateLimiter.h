#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

// At most `limit` events per address in any window of `windowMs`; safe from many threads.
class RateLimiter {
public:
    // `limit` 0 lets everything through.
    RateLimiter(int limit, int64_t windowMs) : limit_(limit), windowMs_(windowMs) {}

    // Counts an event of `address` at `nowMs` (steady milliseconds) unless it is over the limit;
    // true when it is allowed.
    bool allow(const std::string& address, int64_t nowMs);

private:
    const int limit_;
    const int64_t windowMs_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<int64_t>> seen_;
    int64_t nextPrune_ = 0;
};
