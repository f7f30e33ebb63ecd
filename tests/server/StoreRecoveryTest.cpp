#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "HttpClient.h"
#include "PostgresForTest.h"
#include "RankingStoreFactory.h"
#include "SqliteRankingStore.h"
#include "TestFolder.h"

#if defined(__SANITIZE_ADDRESS__)
// The PostgreSQL client (libpq under libpqxx 6.4) keeps the error result of a statement whose
// session the database ended while it ran, and never frees it: 2 KiB once per such connection,
// which ABatchWhoseConnectionBreaksBeforeItsCommitGoesAgainOnAFreshOne makes on purpose. The
// store drops that connection; what the library keeps of it is the library's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:PQmakeEmptyPGresult\n";
}
#endif

namespace {

RankingSubmission row(const std::string& player, const std::string& name, int64_t score) {
    return {player, name, 0, score, "2026-01-01T00:00:00Z"};
}

// A PostgreSQL server of the test's own with the store open on it. Rows named "slow" take
// `kSlowSeconds` in a trigger, so that the test can hold connections in use.
class PostgresRecoveryTest : public testing::Test {
protected:
    static constexpr double kSlowSeconds = 0.5;

    void SetUp() override {
        if (PostgresForTest::binaries().empty()) {
            GTEST_SKIP() << "PostgreSQL binaries not installed (Debian package postgresql)";
        }
        std::string error;
        ASSERT_TRUE(postgres_.start(&error)) << error;
        store_ = RankingStoreFactory::open(postgres_.url(), &error);
        ASSERT_TRUE(store_) << error;
        ASSERT_EQ(postgres_.run("CREATE FUNCTION slow() RETURNS trigger AS $$ BEGIN"
                                "  IF NEW.name = 'slow' THEN PERFORM pg_sleep(" +
                                std::to_string(kSlowSeconds) +
                                "); END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                                "CREATE TRIGGER slow BEFORE INSERT OR UPDATE ON ranking"
                                "  FOR EACH ROW EXECUTE FUNCTION slow();"),
                  "");
    }

    // The store's connections to the database (psql's own is not counted).
    int connections() {
        const std::string count = postgres_.value(
            "SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend'"
            " AND pid <> pg_backend_pid()");
        return count.empty() ? -1 : std::stoi(count);
    }

    // `count` slow submissions at once, each holding a connection of its own for a while.
    void submitSlowlyAtOnce(int count, const std::string& prefix) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([this, i, prefix] {
                int64_t best = 0;
                std::string error;
                EXPECT_TRUE(store_->submit(row(prefix + std::to_string(i), "slow", 10 + i), &best, &error))
                    << error;
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    PostgresForTest postgres_;
    std::unique_ptr<RankingStore> store_;
};

// After the database restarts, every pooled connection is stale: each is found when it is taken
// and replaced at once, so the first submissions already go through, and the pool does not grow.
TEST_F(PostgresRecoveryTest, AfterARestartTheNextSubmissionsAreStoredAndThePoolKeepsItsSize) {
    submitSlowlyAtOnce(4, "before-");
    const int before = connections();
    ASSERT_GE(before, 2) << "the pool should hold several connections before the restart";

    std::string error;
    ASSERT_TRUE(postgres_.restart(&error)) << error;
    for (int i = 0; i < 8; ++i) {
        int64_t best = 0;
        EXPECT_TRUE(store_->submit(row("after-" + std::to_string(i), "After", 100 + i), &best, &error))
            << "submission " << i << " after the restart: " << error;
        EXPECT_EQ(best, 100 + i);
    }
    submitSlowlyAtOnce(4, "again-");
    EXPECT_LE(connections(), before);
    std::vector<RankingEntry> top;
    EXPECT_TRUE(store_->top(0, 100, &top, &error)) << error;
    EXPECT_EQ(top.size(), 16u);
}

// A connection that breaks while its batch is being written (its session ended by the database)
// takes nothing of the batch with it; the batch goes once more on a fresh connection.
TEST_F(PostgresRecoveryTest, ABatchWhoseConnectionBreaksBeforeItsCommitGoesAgainOnAFreshOne) {
    std::vector<RankingOutcome> outcomes;
    std::string error;
    bool stored = false;
    std::thread submitter([&] {
        stored = store_->submitAll({row("p1", "First", 5), row("p2", "slow", 7)}, &outcomes, &error);
    });
    // Ends the session that is inside the slow row's trigger, once it is there.
    std::string ended;
    for (int i = 0; i < 200 && ended != "t"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = postgres_.value(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
            " WHERE backend_type = 'client backend' AND wait_event = 'PgSleep'");
    }
    submitter.join();
    ASSERT_EQ(ended, "t") << "the slow row's session was never seen";
    ASSERT_TRUE(stored) << error;
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].stored && outcomes[1].stored);
    EXPECT_EQ(outcomes[0].best, 5);
    EXPECT_EQ(outcomes[1].best, 7);
    EXPECT_EQ(postgres_.value("SELECT count(*) FROM ranking"), "2");
}

// A database whose default is not to wait for the disk at a commit would lose answered
// submissions at a crash; the store's sessions wait for it all the same.
TEST_F(PostgresRecoveryTest, CommitsWaitForTheDiskWhereTheDatabaseSaysNotTo) {
    ASSERT_EQ(
        postgres_.run("ALTER DATABASE postgres SET synchronous_commit = off;"
                      "CREATE TABLE seen (setting TEXT);"
                      "CREATE FUNCTION note() RETURNS trigger AS $$ BEGIN"
                      "  INSERT INTO seen VALUES (current_setting('synchronous_commit')); RETURN NEW; END $$"
                      "  LANGUAGE plpgsql;"
                      "CREATE TRIGGER note AFTER INSERT ON ranking FOR EACH ROW EXECUTE FUNCTION note();"),
        "");
    std::string error;
    store_ = RankingStoreFactory::open(postgres_.url(), &error);  // sessions opened after the change
    ASSERT_TRUE(store_) << error;
    int64_t best = 0;
    ASSERT_TRUE(store_->submit(row("p1", "Aki", 1), &best, &error)) << error;
    EXPECT_EQ(postgres_.value("SELECT string_agg(setting, ',') FROM seen"), "on");
}

// What becomes of the SQLite file while the store has it open.
struct FileChange {
    const char* name;
    void (*change)(const std::string& path);
};

const FileChange kFileChanges[] = {
    {"deleted",
     [](const std::string& path) {
         for (const char* suffix : {"", "-wal", "-shm"}) {
             std::filesystem::remove(path + suffix);
         }
     }},
    {"replaced",
     [](const std::string& path) {
         // Another database moved over it, as a restore from a backup might.
         const std::string other = path + ".other";
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
         sqlite3_exec(db, "CREATE TABLE other (x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         std::filesystem::rename(other, path);
     }},
};

void PrintTo(const FileChange& change, std::ostream* out) {
    *out << change.name;
}

class SqliteFileGoneTest : public testing::TestWithParam<FileChange> {
protected:
    void SetUp() override {
        folder_ = freshTestFolder("file_gone");
        path_ = folder_ + "/ranking.sqlite";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string folder_;
    std::string path_;
};

// Writes to a file that is no longer the one at the path would be answered and then lost at the
// next start: they are refused, with a line in the log, until the file is back.
TEST_P(SqliteFileGoneTest, WritesAreRefusedWithALogLine) {
    std::string error;
    auto store = SqliteRankingStore::open(path_, &error);
    ASSERT_TRUE(store) << error;
    int64_t best = 0;
    ASSERT_TRUE(store->submit(row("p1", "Aki", 10), &best, &error)) << error;

    GetParam().change(path_);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->submit(row("p2", "Ben", 20), &best, &error));
    EXPECT_FALSE(store->submit(row("p3", "Cho", 30), &best, &error));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(path_), std::string::npos) << error;
    EXPECT_NE(log.find(path_), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line, not one a write: " << log;
}

INSTANTIATE_TEST_SUITE_P(Change, SqliteFileGoneTest, testing::ValuesIn(kFileChanges),
                         [](const testing::TestParamInfo<FileChange>& info) { return info.param.name; });

// Through the server: the client hears 503, not a 200 for a score that is not kept.
TEST(SqliteFileGone, TheServerAnswers503) {
    const std::string folder = freshTestFolder("file_gone_server");
    GameServer::Options options;
    options.port = 0;
    options.db = folder + "/ranking.sqlite";
    options.submissionsPerMinute = 0;
    {
        GameServer server(options);
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        const std::string body = R"({"player":"p1","name":"Aki","chara":0,"score":10})";
        EXPECT_EQ(request(urlOf(server.port(), "/ranking"), "POST", body).status, 200);
        kFileChanges[0].change(options.db);
        testing::internal::CaptureStderr();
        const HttpAnswer answer = request(urlOf(server.port(), "/ranking"), "POST", body);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer.status, 503) << answer.body;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
