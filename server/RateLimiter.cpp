/*
 * Sliding-window limiter that keeps each address's allowed times, oldest first, under one mutex.
 */
#include "RateLimiter.h"

bool RateLimiter::allow(const std::string& address, int64_t nowMs) {
    if (limit_ <= 0) {
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (nowMs >= nextPrune_) {
        // Addresses that went quiet are forgotten, so the table does not grow with every client.
        for (auto it = seen_.begin(); it != seen_.end();) {
            // back() is the newest time: once it has left the window, so have the others.
            if (it->second.empty() || it->second.back() <= nowMs - windowMs_) {
                it = seen_.erase(it);
            } else {
                ++it;
            }
        }
        nextPrune_ = nowMs + windowMs_;
    }
    std::deque<int64_t>& times = seen_[address];
    while (!times.empty() && times.front() <= nowMs - windowMs_) {
        times.pop_front();
    }
    // Refusals are not recorded: with limit 2 and window 1000, events at 0 and 400 refuse 900 but
    // allow 1000.
    if (static_cast<int>(times.size()) >= limit_) {
        return false;
    }
    times.push_back(nowMs);
    return true;
}
