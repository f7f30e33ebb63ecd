#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "SubmissionQueue.h"

namespace {

// Two writers over a queue; the first batch's writer is held until let go, either before it says
// its batch is written (writers taking turns) or after (writers side by side).
struct HeldWriters {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<size_t> batches;  // sizes, in the order taken
    bool letGo = false;

    void waitForBatches(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return batches.size() >= count; });
    }
    size_t taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return batches.size();
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            letGo = true;
        }
        changed.notify_all();
    }
    void write(size_t size, bool writtenFirst, const std::function<void()>& written) {
        std::unique_lock<std::mutex> lock(mutex);
        batches.push_back(size);
        changed.notify_all();
        if (writtenFirst) {
            written();
        }
        if (batches.size() == 1) {
            changed.wait(lock, [&] { return letGo; });
        }
    }
};

// A writer takes the next batch only once the one before has said its batch is written, and then
// takes everything that came meanwhile, not the first to come.
TEST(SubmissionQueueTest, WritersTakeTurnsAndTheNextBatchHoldsEverythingThatCame) {
    HeldWriters held;
    {
        SubmissionQueue queue(
            64, 64, 2, [&](std::vector<PendingSubmission>& batch, const std::function<void()>& written) {
                held.write(batch.size(), false, written);
            });
        ASSERT_TRUE(queue.push(PendingSubmission{}));
        held.waitForBatches(1);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(queue.push(PendingSubmission{}));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(held.taken(), 1u) << "the other writer took a batch out of turn";
        held.release();
        held.waitForBatches(2);
    }
    EXPECT_EQ(held.batches, (std::vector<size_t>{1, 5}));
}

// A writer that says at once that its batch is written (a store whose writers write side by side)
// leaves the next batch to the other writer while it is still busy.
TEST(SubmissionQueueTest, AWriterDoneAtOnceLetsTheOtherWriteBesideIt) {
    HeldWriters held;
    {
        SubmissionQueue queue(
            64, 64, 2, [&](std::vector<PendingSubmission>& batch, const std::function<void()>& written) {
                held.write(batch.size(), true, written);
            });
        ASSERT_TRUE(queue.push(PendingSubmission{}));
        held.waitForBatches(1);
        ASSERT_TRUE(queue.push(PendingSubmission{}));
        held.waitForBatches(2);
        EXPECT_EQ(held.taken(), 2u) << "the second batch waited for the first writer";
        held.release();
    }
    EXPECT_EQ(held.batches.size(), 2u);
}

}  // namespace
