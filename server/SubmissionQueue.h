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
// free takes everything waiting (up to `maxBatch`) at once and commits it in one transaction. The
// writers take turns: one takes a batch only once the one before has said that its batch is
// written (its store may then still wait for the commit to reach the disk), so that the next
// batch holds everything that came meanwhile rather than the first to come.
// Nothing waits on a timer: a lone submission is written the moment it comes, and under load the
// submissions that came during one commit go together in the next. The destructor writes what is
// queued, then ends the threads. The threads start with the first submission: a server that is
// never sent one (the headless runner's, in most scripts) starts none.
class SubmissionQueue {
public:
    // Called on a writer thread with the batch, oldest first; it answers every one of them, and
    // calls `written` once the next batch may be taken (or it is called when the writer returns).
    using Writer =
        std::function<void(std::vector<PendingSubmission>& batch, const std::function<void()>& written)>;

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
    bool taking_ = false;  // a writer has taken a batch and not yet said it is written
    std::vector<std::thread> threads_;
};
