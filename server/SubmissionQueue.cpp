/*
 * Passes queued submissions to a writer function in batches, on threads that the first push
 * starts. The writer runs with the mutex released, so pushes go on during a write, and taking_
 * keeps the other threads from taking a batch until the current one is reported written.
 */
#include "SubmissionQueue.h"

#include <pthread.h>

#include <algorithm>
#include <iterator>

// At least one thread and one submission a batch: with zero of either, nothing queued would ever
// be written.
SubmissionQueue::SubmissionQueue(size_t capacity, size_t maxBatch, int threads, Writer writer)
    : capacity_(capacity),
      threadCount_(std::max(threads, 1)),
      maxBatch_(std::max<size_t>(maxBatch, 1)),
      writer_(std::move(writer)) {}

SubmissionQueue::~SubmissionQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

bool SubmissionQueue::push(PendingSubmission submission) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.size() >= capacity_) {
            return false;
        }
        waiting_.push_back(std::move(submission));
        while (threads_.size() < static_cast<size_t>(threadCount_)) {
            threads_.emplace_back([this] {
                pthread_setname_np(pthread_self(), "ranking-writer");
                run();
            });
        }
    }
    wake_.notify_one();
    return true;
}

void SubmissionQueue::run() {
    std::vector<PendingSubmission> batch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // On stopping, a thread still waits for its turn, then takes what is left or returns.
        wake_.wait(lock, [this] { return (stopping_ && !taking_) || (!waiting_.empty() && !taking_); });
        if (waiting_.empty()) {
            return;  // stopping, and nothing left
        }
        const size_t count = std::min(waiting_.size(), maxBatch_);
        batch.assign(std::make_move_iterator(waiting_.begin()),
                     std::make_move_iterator(waiting_.begin() + static_cast<std::ptrdiff_t>(count)));
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
        taking_ = true;
        lock.unlock();
        bool released = false;
        // The flag belongs to this batch: a second call would otherwise end the turn of the writer
        // that came next.
        const std::function<void()> written = [this, &released] {
            if (released) {
                return;
            }
            released = true;
            {
                std::lock_guard<std::mutex> turn(mutex_);
                taking_ = false;
            }
            wake_.notify_all();  // the next writer, or the destructor's wait for the last one
        };
        writer_(batch, written);
        // Ends the turn for a writer that returned without doing so; otherwise a no-op.
        written();
        batch.clear();
        lock.lock();
    }
}
