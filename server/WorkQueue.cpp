/*
 * Runs queued jobs on a fixed set of threads, at least one, that share a deque guarded by one
 * mutex. Each job is taken off the front under the lock and run outside it, so jobs can overlap
 * when there are several threads.
 */
#include "WorkQueue.h"

#include <algorithm>

WorkQueue::WorkQueue(size_t capacity, int threads) : capacity_(capacity) {
    for (int i = 0; i < std::max(threads, 1); ++i) {
        threads_.emplace_back([this] { run(); });
    }
}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

bool WorkQueue::push(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.size() >= capacity_) {
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkQueue::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return;  // stopping, and nothing left
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Released before the call, so that a job may itself push to this queue without a
        // deadlock.
        lock.unlock();
        job();
        lock.lock();
    }
}
