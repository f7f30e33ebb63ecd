#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "HttpRequest.h"
#include "RankingStore.h"

// A checked submission waiting to be written, and the connection its answer goes to.
struct PendingSubmission {
    RankingSubmission submission;
    HttpRequest::Ticket ticket;
};

// Submissions waiting for the writer threads, which take them a batch at a time: a writer that is
// free takes everything waiting (up to `maxBatch`) at once and commits it in one transaction.
// Nothing waits on a timer: a lone submission is written the moment it comes, and under load the
// submissions that came during one commit go together in the next. The destructor writes what is
// queued, then ends the threads. The threads start with the first submission: a server that is
// never sent one (the headless runner's, in most scripts) starts none.
class SubmissionQueue {
public:
    // Called on a writer thread with the batch, oldest first; it answers every one of them.
    using Writer = std::function<void(std::vector<PendingSubmission>& batch)>;

    // `capacity`: submissions waiting at most; push refuses more.
    SubmissionQueue(size_t capacity, size_t maxBatch, int threads, Writer writer);
    ~SubmissionQueue();
    SubmissionQueue(const SubmissionQueue&) = delete;
    SubmissionQueue& operator=(const SubmissionQueue&) = delete;

    // False when the queue is full (the caller answers "busy").
    bool push(PendingSubmission submission);

private:
    void run();

    const size_t capacity_;
    const int threadCount_;
    const size_t maxBatch_;
    const Writer writer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingSubmission> waiting_;  // oldest first
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
