/*
 * Runs a game server on a SQLite file while a second connection to that file holds the write lock.
 * One thread posts a score that has to wait, and meanwhile the main thread asks for the time and
 * the board with short timeouts. The lock is let go only after the waiting post has its answer.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "GameServer.h"
#include "HttpClient.h"
#include "TestFolder.h"

namespace {

// Another process holds the board's write lock: a submission waits for it, and gets 503 once its
// time is up, while the time endpoints and the boards' reads are answered as ever.
TEST(BusyDatabase, AWaitingSubmissionHoldsUpNobodyElse) {
    const std::string folder = freshTestFolder("busy");
    GameServer::Options options;
    options.port = 0;
    options.db = folder + "/ranking.sqlite";
    options.submissionsPerMinute = 0;
    // Shorter than the 5000 ms the waiting client allows, so the 503 arrives before that client
    // gives up.
    options.limits.requestMs = 1000;
    auto server = std::make_unique<GameServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    const std::string body =
        nlohmann::json{{"player", "p1"}, {"name", "Aki"}, {"chara", 0}, {"score", 5}}.dump();
    // With the lock free the same kind of post succeeds, which ties the later 503 to the lock.
    ASSERT_EQ(request(urlOf(server->port(), "/ranking"), "POST", body).status, 200);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(options.db.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    HttpAnswer waiting;
    std::thread submitter([&] {
        const std::string second =
            nlohmann::json{{"player", "p2"}, {"name", "Ben"}, {"chara", 0}, {"score", 9}}.dump();
        waiting = request(urlOf(server->port(), "/ranking"), "POST", second, 5000);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(request(urlOf(server->port(), "/zelvo/unixtime.php"), "GET", "", 500).status, 200);
        const HttpAnswer board =
            request(urlOf(server->port(), "/ranking?chara=0&limit=" + std::to_string(i + 1)), "GET", "", 500);
        EXPECT_EQ(board.status, 200) << "reads do not wait for the write lock";
    }
    // Joined before the ROLLBACK: a lock released earlier could let the post through with 200.
    submitter.join();
    EXPECT_EQ(waiting.status, 503) << waiting.body;

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    server.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
