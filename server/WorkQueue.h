#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run jobs in the order they were given (one thread: one after the other), so that
// slow work (a database write) never runs on an event loop. The destructor runs what is queued,
// then ends the threads.
class WorkQueue {
public:
    // `capacity`: jobs waiting at most; push refuses more.
    WorkQueue(size_t capacity, int threads);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // False when the queue is full (the caller answers "busy").
    bool push(std::function<void()> job);

private:
    void run();

    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
