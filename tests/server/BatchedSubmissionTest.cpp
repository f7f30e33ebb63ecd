#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "HttpClient.h"
#include "PostgresForTest.h"
#include "RankingStoreFactory.h"
#include "SqliteRankingStore.h"
#include "TestFolder.h"

namespace {

// The same batch tests on each storage: a SQLite file (so that the test can put triggers in it)
// and a PostgreSQL server of the test's own. The triggers make chosen rows fail: "poison" alone,
// "doom" the whole transaction.
class BatchedStoreTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (postgres()) {
            if (PostgresForTest::binaries().empty()) {
                GTEST_SKIP() << "PostgreSQL binaries not installed (Debian package postgresql)";
            }
            postgres_ = std::make_unique<PostgresForTest>();
            std::string error;
            ASSERT_TRUE(postgres_->start(&error)) << error;
            where_ = postgres_->url();
        } else {
            folder_ = freshTestFolder("batch");
            where_ = folder_ + "/ranking.sqlite";
        }
        std::string error;
        store_ = RankingStoreFactory::open(where_, &error);
        ASSERT_TRUE(store_) << error;
    }

    void TearDown() override {
        store_.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    bool postgres() const { return std::string(GetParam()) == "postgresql"; }

    void addFailingRows() {
        if (postgres()) {
            // "doom" fails at the commit (a deferred constraint trigger), after every row went in.
            ASSERT_EQ(postgres_->run(R"(
                CREATE FUNCTION poison() RETURNS trigger AS $$ BEGIN
                  IF NEW.name = 'poison' THEN RAISE EXCEPTION 'poisoned row'; END IF; RETURN NEW; END $$
                  LANGUAGE plpgsql;
                CREATE FUNCTION doom() RETURNS trigger AS $$ BEGIN
                  IF NEW.name = 'doom' THEN RAISE EXCEPTION 'doomed commit'; END IF; RETURN NEW; END $$
                  LANGUAGE plpgsql;
                CREATE TRIGGER poison BEFORE INSERT OR UPDATE ON ranking FOR EACH ROW EXECUTE FUNCTION poison();
                CREATE CONSTRAINT TRIGGER doom AFTER INSERT OR UPDATE ON ranking DEFERRABLE INITIALLY DEFERRED
                  FOR EACH ROW EXECUTE FUNCTION doom();)"),
                      "");
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(where_.c_str(), &db), SQLITE_OK);
        const char* triggers =
            "CREATE TRIGGER poison BEFORE INSERT ON ranking WHEN NEW.name = 'poison'"
            " BEGIN SELECT RAISE(ABORT, 'poisoned row'); END;"
            "CREATE TRIGGER doom BEFORE INSERT ON ranking WHEN NEW.name = 'doom'"
            " BEGIN SELECT RAISE(ROLLBACK, 'doomed transaction'); END;";
        EXPECT_EQ(sqlite3_exec(db, triggers, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // name -> "score date" of every entry of heroine `chara`.
    std::map<std::string, std::string> entries(int chara) {
        std::vector<RankingEntry> list;
        std::string error;
        EXPECT_TRUE(store_->top(chara, 100, &list, &error)) << error;
        std::map<std::string, std::string> byName;
        for (const RankingEntry& entry : list) {
            byName[entry.name] = std::to_string(entry.score) + " " + entry.date;
        }
        return byName;
    }

    std::unique_ptr<PostgresForTest> postgres_;
    std::string folder_;
    std::string where_;
    std::unique_ptr<RankingStore> store_;
};

RankingSubmission row(const std::string& player, const std::string& name, int chara, int64_t score,
                      int minute) {
    const std::string mm = (minute < 10 ? "0" : "") + std::to_string(minute);
    return {player, name, chara, score, "2026-01-01T00:" + mm + ":00Z"};
}

// One player's rows in one batch end as they would one commit after another: the name follows the
// last, the score and its date the first that beat the best; each row's best is the one after it.
TEST_P(BatchedStoreTest, APlayersRowsInOneBatchEndAsOneAfterAnother) {
    // Sequential under prefix "s", batched under "b": the same rows for other players.
    const auto rows = [](const std::string& prefix) {
        return std::vector<RankingSubmission>{
            row(prefix + "-p1", prefix + "Aki", 0, 100, 1),  row(prefix + "-p2", prefix + "Ben", 0, 70, 2),
            row(prefix + "-p1", prefix + "Aki2", 0, 50, 3),   // lower: name only
            row(prefix + "-p1", prefix + "Aki3", 1, 5, 4),    // the other heroine's own best
            row(prefix + "-p1", prefix + "Aki4", 0, 100, 5),  // equal: the date stays the first
            row(prefix + "-p2", prefix + "Ben2", 0, 90, 6),  row(prefix + "-p1", prefix + "Aki5", 0, 130, 7),
            row(prefix + "-p1", prefix + "Aki6", 0, 20, 8),
        };
    };
    std::string error;
    std::vector<int64_t> oneByOne;
    for (const RankingSubmission& submission : rows("s")) {
        int64_t best = -1;
        ASSERT_TRUE(store_->submit(submission, &best, &error)) << error;
        oneByOne.push_back(best);
    }
    std::vector<RankingOutcome> outcomes;
    ASSERT_TRUE(store_->submitAll(rows("b"), &outcomes, &error)) << error;
    ASSERT_EQ(outcomes.size(), oneByOne.size());
    for (size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_TRUE(outcomes[i].stored) << i;
        EXPECT_EQ(outcomes[i].best, oneByOne[i]) << "row " << i;
    }
    EXPECT_EQ(oneByOne, (std::vector<int64_t>{100, 70, 100, 5, 100, 90, 130, 130}));
    for (int chara = 0; chara < 2; ++chara) {
        std::map<std::string, std::string> sequential;
        std::map<std::string, std::string> batched;
        for (const auto& [name, value] : entries(chara)) {
            (name[0] == 's' ? sequential : batched)[name.substr(1)] = value;
        }
        EXPECT_EQ(batched, sequential) << "heroine " << chara;
    }
    EXPECT_EQ(entries(0)["bAki6"], "130 2026-01-01T00:07:00Z");
}

// A row that fails alone is rolled back alone; a transaction that fails stores nothing of its
// batch, not even the rows before the failing one.
TEST_P(BatchedStoreTest, ABadRowFailsAloneAFailedTransactionFailsAll) {
    addFailingRows();
    std::string error;
    std::vector<RankingOutcome> outcomes;
    ASSERT_TRUE(store_->submitAll(
        {row("a", "Ann", 0, 10, 1), row("x", "poison", 0, 99, 2), row("c", "Cid", 0, 30, 3)}, &outcomes,
        &error))
        << error;
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[0].stored);
    EXPECT_FALSE(outcomes[1].stored);
    EXPECT_TRUE(outcomes[2].stored);
    EXPECT_EQ(outcomes[2].best, 30);
    const std::map<std::string, std::string> afterPoison = entries(0);
    EXPECT_EQ(afterPoison.size(), 2u);
    EXPECT_EQ(afterPoison.count("poison"), 0u);

    EXPECT_FALSE(
        store_->submitAll({row("d", "Dee", 0, 40, 4), row("e", "doom", 0, 50, 5), row("f", "Fay", 0, 60, 6)},
                          &outcomes, &error));
    EXPECT_FALSE(error.empty());
    for (const RankingOutcome& outcome : outcomes) {
        EXPECT_FALSE(outcome.stored);
    }
    EXPECT_EQ(entries(0), afterPoison);

    // The store goes on after both.
    int64_t best = 0;
    ASSERT_TRUE(store_->submit(row("a", "Ann", 0, 15, 7), &best, &error)) << error;
    EXPECT_EQ(best, 15);
}

// The longest board a reader may ask for holds the best of every player who ever submitted, also
// when players climb onto a full board, fall off it, tie at its last place and rename themselves
// while on it: checked against a model after every batch of a long random run.
TEST_P(BatchedStoreTest, TheLongestBoardIsTheBestOfAllPlayers) {
    struct Best {
        std::string name;
        int64_t score = -1;
        std::string date;
    };
    std::map<std::pair<std::string, int>, Best> model;
    std::mt19937 random(20261225);
    std::string error;
    std::vector<RankingOutcome> outcomes;
    for (int batch = 0; batch < 120; ++batch) {
        std::vector<RankingSubmission> rows;
        const int size = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < size; ++i) {
            // 400 players, few distinct scores and dates: ties everywhere, at the last place too.
            const std::string player = "p" + std::to_string(random() % 400);
            const int chara = static_cast<int>(random() % 2);
            // Later batches score higher on the whole, so the board's last place keeps rising.
            const int64_t score = static_cast<int64_t>(random() % 30) + batch / 4;
            // Three spellings a player: many a resubmission changes nothing at all.
            rows.push_back(row(player, player + "." + std::to_string(random() % 3), chara, score,
                               static_cast<int>(random() % 3)));
            Best& best = model[{player, chara}];
            best.name = rows.back().name;
            if (score > best.score) {
                best.score = score;
                best.date = rows.back().date;
            }
        }
        ASSERT_TRUE(store_->submitAll(rows, &outcomes, &error)) << error;
        for (int chara = 0; chara < 2; ++chara) {
            // Model: best first, at equal scores the earlier date; within such a group any order.
            std::vector<Best> expected;
            for (const auto& [key, best] : model) {
                if (key.second == chara) {
                    expected.push_back(best);
                }
            }
            std::sort(expected.begin(), expected.end(), [](const Best& a, const Best& b) {
                return a.score != b.score ? a.score > b.score : a.date < b.date;
            });
            std::vector<RankingEntry> board;
            ASSERT_TRUE(store_->top(chara, RankingStore::kLongestTop, &board, &error)) << error;
            ASSERT_EQ(board.size(), std::min<size_t>(expected.size(), RankingStore::kLongestTop));
            for (size_t place = 0; place < board.size(); ++place) {
                const RankingEntry& entry = board[place];
                ASSERT_EQ(entry.score, expected[place].score) << "batch " << batch << " place " << place;
                ASSERT_EQ(entry.date, expected[place].date) << "batch " << batch << " place " << place;
                const bool tie = place > 0 && board[place - 1].score == entry.score;
                EXPECT_EQ(entry.rank, tie ? board[place - 1].rank : static_cast<int>(place) + 1);
                // The name is that of a player of this score and date, in their latest spelling.
                const bool known = std::any_of(expected.begin(), expected.end(), [&](const Best& best) {
                    return best.score == entry.score && best.date == entry.date && best.name == entry.name;
                });
                EXPECT_TRUE(known) << entry.name << " at place " << place << ", batch " << batch;
            }
            std::set<std::string> names;
            for (const RankingEntry& entry : board) {
                EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, BatchedStoreTest, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The log is copied into the file while the store is open (by its own thread, not at the close):
// the file grows to hold the rows, and the log is started again rather than growing on. The
// limits are the store's own, smaller, so that a short test crosses them many times.
TEST(SqliteCheckpoints, TheLogIsCopiedIntoTheFileWhileTheStoreRuns) {
    const std::string folder = freshTestFolder("checkpoint");
    const std::string path = folder + "/ranking.sqlite";
    std::string error;
    SqliteLogLimits limits;
    limits.restartPages = 2048;  // 8 MiB
    limits.writerRestartPages = 8192;
    std::unique_ptr<SqliteRankingStore> store = SqliteRankingStore::open(path, &error, limits);
    ASSERT_TRUE(store) << error;
    const uintmax_t empty = std::filesystem::file_size(path);
    std::vector<RankingOutcome> outcomes;
    uintmax_t largestLog = 0;
    for (int batch = 0; batch < 100; ++batch) {
        std::vector<RankingSubmission> rows;
        for (int i = 0; i < 250; ++i) {
            // Scattered over the ranking's pages, as the players' random ids are (1000003 is prime).
            const int64_t id = int64_t{batch * 1000 + i} * 7919 % 1000003;
            const std::string player = std::string("player-").append(std::to_string(id));
            rows.push_back(row(player, std::string(16, 'n'), i % 2, (batch * 7919 + i * 31) % 100000, 1));
        }
        ASSERT_TRUE(store->submitAll(rows, &outcomes, &error)) << error;
        largestLog = std::max(largestLog, std::filesystem::file_size(path + "-wal"));
    }
    // 25,000 rows: some 30 MiB of log, were it never started again (it is, past 8 MiB).
    EXPECT_LT(largestLog, uintmax_t{16} << 20) << "the log grows without being started again";
    for (int wait = 0; wait < 500 && std::filesystem::file_size(path) <= empty; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(std::filesystem::file_size(path), empty + (1u << 20)) << "nothing was copied into the file";
    store.reset();
    std::filesystem::remove_all(folder);
}

// A file of the first layout (every row ordered by an index on the scores, no board) is brought up
// to the board when a server opens it: its best players are on the board, the index is gone. A
// file of a layout this server does not know is refused, not written.
TEST(SqliteLayouts, AFileWithoutABoardGetsOneAndANewerFileIsRefused) {
    const std::string folder = freshTestFolder("layout");
    const std::string path = folder + "/ranking.sqlite";
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
    std::string rows = "BEGIN;";
    for (int i = 0; i < 150; ++i) {
        // Heroine 0: 150 players, scores 0..149 (player i scores i); heroine 1: three.
        rows += "INSERT INTO ranking VALUES ('p" + std::to_string(i) + "', " +
                std::to_string(i % 50 == 0 ? 1 : 0) + ", 'n" + std::to_string(i) + "', " + std::to_string(i) +
                ", '2026-01-01T00:00:00Z');";
    }
    rows += "COMMIT;";
    const std::string firstLayout =
        "CREATE TABLE ranking (player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
        " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara));"
        "CREATE INDEX ranking_best ON ranking (chara, score DESC, date);" +
        rows;
    ASSERT_EQ(sqlite3_exec(old, firstLayout.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(old);
    sqlite3_close(old);

    std::string error;
    std::unique_ptr<SqliteRankingStore> store = SqliteRankingStore::open(path, &error);
    ASSERT_TRUE(store) << error;
    std::vector<RankingEntry> board;
    ASSERT_TRUE(store->top(0, RankingStore::kLongestTop, &board, &error)) << error;
    ASSERT_EQ(board.size(), 100u);
    EXPECT_EQ(board.front().name, "n149");
    EXPECT_EQ(board.back().score, 48);  // 149 down to 48, less 100 and 50 who play heroine 1
    ASSERT_TRUE(store->top(1, 10, &board, &error)) << error;
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].name, "n100");
    // The upgraded file takes submissions on its board at once.
    int64_t best = 0;
    ASSERT_TRUE(store->submit({"p0", "Zero", 1, 500, "2026-01-02T00:00:00Z"}, &best, &error)) << error;
    ASSERT_TRUE(store->top(1, 1, &board, &error)) << error;
    EXPECT_EQ(board.at(0).name, "Zero");
    store.reset();

    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &check), SQLITE_OK);
    const auto number = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(check, sql, -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(check);
        const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(number("SELECT count(*) FROM sqlite_master WHERE name = 'ranking_best'"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM ranking"), 150);
    EXPECT_EQ(
        number("SELECT count(*) FROM sqlite_master WHERE name = 'ranking' AND sql LIKE '%WITHOUT ROWID'"), 1);
    EXPECT_GE(number("PRAGMA user_version"), 1);
    ASSERT_EQ(sqlite3_exec(check, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(check);

    EXPECT_FALSE(SqliteRankingStore::open(path, &error));
    EXPECT_NE(error.find("newer zelvoria-server"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}

// A file of the second layout (the rows in a table with row numbers beside their key's index) has
// its rows moved into their key's tree when a server opens it, every row and the board kept.
TEST(SqliteLayouts, RowsInATableWithRowNumbersMoveIntoTheirKeysTree) {
    const std::string folder = freshTestFolder("layout_rows");
    const std::string path = folder + "/ranking.sqlite";
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
    const char* secondLayout =
        "CREATE TABLE ranking (player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
        " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara));"
        "CREATE TABLE board (chara INTEGER NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
        " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (chara, player)) WITHOUT ROWID;"
        "CREATE INDEX board_order ON board (chara, score DESC, date, player);"
        "INSERT INTO ranking VALUES ('a', 0, 'Aki', 30, '2026-01-01T00:00:00Z'), ('b', 0, 'Bo', 20,"
        " '2026-01-01T00:00:00Z'), ('a', 1, 'Aki', 5, '2026-01-01T00:00:00Z');"
        "INSERT INTO board SELECT chara, player, name, score, date FROM ranking;"
        "PRAGMA user_version = 1;";
    ASSERT_EQ(sqlite3_exec(old, secondLayout, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(old);
    sqlite3_close(old);

    std::string error;
    auto store = SqliteRankingStore::open(path, &error);
    ASSERT_TRUE(store) << error;
    int64_t best = 0;
    ASSERT_TRUE(store->submit({"b", "Bo", 0, 10, "2026-01-02T00:00:00Z"}, &best, &error)) << error;
    EXPECT_EQ(best, 20) << "the stored best was lost";
    std::vector<RankingEntry> board;
    ASSERT_TRUE(store->top(0, 10, &board, &error)) << error;
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].name, "Aki");
    store.reset();

    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &check), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(check,
                           "SELECT (SELECT count(*) FROM ranking), (SELECT sql LIKE '%WITHOUT ROWID' FROM"
                           " sqlite_master WHERE name = 'ranking'), (SELECT count(*) FROM sqlite_master"
                           " WHERE name = 'ranking_by_key'), (SELECT user_version FROM pragma_user_version)",
                           -1, &statement, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(check);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 3);
    EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
    EXPECT_EQ(sqlite3_column_int(statement, 2), 0);
    EXPECT_EQ(sqlite3_column_int(statement, 3), 2);
    sqlite3_finalize(statement);
    sqlite3_close(check);
    std::filesystem::remove_all(folder);
}

// Submissions that wait while the writer is held up go in one batch when it is free again: a row
// that fails is answered 503 alone; a batch whose transaction fails is answered 503 every one,
// and none of it is on the board.
TEST(BatchedSubmissions, EveryAnswerOfABatchTellsWhatWasCommitted) {
    const std::string folder = freshTestFolder("batch_http");
    GameServer::Options options;
    options.port = 0;
    options.db = folder + "/ranking.sqlite";
    options.submissionsPerMinute = 0;
    auto server = std::make_unique<GameServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(options.db.c_str(), &other), SQLITE_OK);
    const char* triggers =
        "CREATE TRIGGER poison BEFORE INSERT ON ranking WHEN NEW.name = 'poison'"
        " BEGIN SELECT RAISE(ABORT, 'poisoned row'); END;"
        "CREATE TRIGGER doom BEFORE INSERT ON ranking WHEN NEW.name = 'doom'"
        " BEGIN SELECT RAISE(ROLLBACK, 'doomed transaction'); END;";
    ASSERT_EQ(sqlite3_exec(other, triggers, nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string url = urlOf(server->port(), "/ranking");

    // Each round: one submission that the writer takes alone and that waits for the lock held
    // here, then a group that queues behind it and goes as one batch once the lock is let go.
    const auto round = [&](const std::string& tag, const std::vector<std::string>& names) {
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::vector<HttpAnswer> answers(names.size() + 1);
        std::vector<std::thread> clients;
        const auto post = [&](size_t i, const std::string& name) {
            const nlohmann::json body = {
                {"player", tag + std::to_string(i)}, {"name", name}, {"chara", 0}, {"score", 100 + i}};
            answers[i] = request(url, "POST", body.dump(), 8000);
        };
        clients.emplace_back(post, 0, tag + "first");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (size_t i = 0; i < names.size(); ++i) {
            clients.emplace_back(post, i + 1, names[i]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        for (std::thread& client : clients) {
            client.join();
        }
        return answers;
    };

    const std::vector<HttpAnswer> mixed = round("m", {"Ann", "poison", "Cid", "Dee"});
    const std::vector<long> mixedStatus = {mixed[0].status, mixed[1].status, mixed[2].status, mixed[3].status,
                                           mixed[4].status};
    // The order within the group is the clients' race; the poisoned one is the one refused.
    EXPECT_EQ(mixedStatus[0], 200);
    EXPECT_EQ(mixedStatus[2], 503) << mixed[2].body;
    for (size_t i : {1, 3, 4}) {
        EXPECT_EQ(mixedStatus[i], 200) << mixed[i].body;
        EXPECT_EQ(nlohmann::json::parse(mixed[i].body)["best"], 100 + i);
    }

    const std::vector<HttpAnswer> doomed = round("d", {"Eve", "doom", "Fay"});
    EXPECT_EQ(doomed[0].status, 200) << "the first went alone, before the doomed batch";
    for (size_t i = 1; i < doomed.size(); ++i) {
        EXPECT_EQ(doomed[i].status, 503) << i << ": " << doomed[i].body;
    }

    const auto board =
        nlohmann::json::parse(request(urlOf(server->port(), "/ranking?chara=0&limit=100")).body);
    std::set<std::string> names;
    for (const auto& entry : board["entries"]) {
        names.insert(entry["name"].get<std::string>());
    }
    EXPECT_EQ(names, (std::set<std::string>{"mfirst", "Ann", "Cid", "Dee", "dfirst"}));
    sqlite3_close(other);
    server.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
