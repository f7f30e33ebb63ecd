/*
 * Checks when the server and the submission queue start their threads, by comparing the process's
 * thread count before and after each step. A server with loopsOnDemand binds its port in start()
 * but adds its loop thread only in serve(); a queue adds its writers at the first push. The counts
 * are exact, so no other thread may start or end between two readings.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "GameServer.h"
#include "HttpClient.h"
#include "ServerOptions.h"
#include "SubmissionQueue.h"

namespace {

// The threads this process has now, as the kernel lists them.
int threadCount() {
    // Each thread has one entry here, named by its id; the names starting with a dot are the
    // folder itself and its parent. The count is 0 if the folder cannot be opened.
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] != '.') {
                ++count;
            }
        }
        closedir(tasks);
    }
    return count;
}

TEST(ThreadsOnDemandTest, AServerWhoseLoopsWaitStartsNoThreadYetAnswersWhatCameBeforeServe) {
    GameServer::Options options = serverOptions("127.0.0.1", 0, "Asia/Tokyo");
    options.limits.threads = 1;
    options.limits.loopsOnDemand = true;
    GameServer server(options);
    server.setClock([] { return int64_t{1767225600}; });
    // Taken after the server is constructed, so only threads added from start() onwards show up.
    const int before = threadCount();
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    EXPECT_EQ(threadCount(), before);
    ASSERT_NE(server.port(), 0);

    // The port is bound: a request made now waits in the listen queue, and is answered as soon
    // as the loop runs.
    auto answer = std::async(std::launch::async, [&] {
        return request(urlOf(server.port(), "/zelvo/unixtime.php"), "GET", "", 5000);
    });
    server.serve();
    server.serve();  // a second call changes nothing
    // Waiting for the reply before counting matters: the request runs on a thread of its own,
    // which must not be mistaken for the loop.
    const HttpAnswer reply = answer.get();
    EXPECT_TRUE(reply.reached);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "1767225600");
    EXPECT_EQ(threadCount(), before + 1);

    server.stop();
    EXPECT_EQ(threadCount(), before);
}

// The counterpart to the test above: serve() is not called, yet the request is answered.
TEST(ThreadsOnDemandTest, AServerWithoutTheOptionServesAtOnce) {
    GameServer::Options options = serverOptions("127.0.0.1", 0, "Asia/Tokyo");
    options.limits.threads = 1;
    GameServer server(options);
    server.setClock([] { return int64_t{1767225600}; });
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    const HttpAnswer reply = request(urlOf(server.port(), "/zelvo/unixtime.php"), "GET", "", 5000);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "1767225600");
}

TEST(ThreadsOnDemandTest, TheWritersStartWithTheFirstSubmissionAndWriteIt) {
    const int before = threadCount();
    // Atomic because either of the two writer threads may run the callback.
    std::atomic<int> written{0};
    {
        SubmissionQueue queue(16, 8, 2,
                              [&](std::vector<PendingSubmission>& batch, const std::function<void()>&) {
                                  written += static_cast<int>(batch.size());
                              });
        EXPECT_EQ(threadCount(), before);
        ASSERT_TRUE(queue.push(PendingSubmission{}));
        // Both writers start together at the first push, even for a single submission; the second
        // push adds none.
        EXPECT_EQ(threadCount(), before + 2);
        ASSERT_TRUE(queue.push(PendingSubmission{}));
        EXPECT_EQ(threadCount(), before + 2);
    }
    // The destructor writes what is queued before it ends the threads.
    EXPECT_EQ(written.load(), 2);
    EXPECT_EQ(threadCount(), before);
}

TEST(ThreadsOnDemandTest, AQueueNeverGivenASubmissionEndsAtOnce) {
    const int before = threadCount();
    // A plain bool is enough, as it is read only after the queue is destroyed.
    bool called = false;
    {
        SubmissionQueue queue(
            16, 8, 1, [&](std::vector<PendingSubmission>&, const std::function<void()>&) { called = true; });
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(threadCount(), before);
}

}  // namespace
