#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>

#include "RankingStore.h"

// The boards in one SQLite file in WAL mode. Two connections, each behind its own lock: one writes
// the submissions, one reads the boards, so that a read never waits for a write in progress (nor
// for another process's). An in-memory database has only the one connection.
class SqliteRankingStore : public RankingStore {
public:
    // Creates the file and its table when missing. Null with a message in *error.
    static std::unique_ptr<SqliteRankingStore> open(const std::string& path, std::string* error);
    ~SqliteRankingStore() override;

    bool submitAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                   std::string* error) override;
    bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) override;

private:
    explicit SqliteRankingStore(sqlite3* db) : db_(db) {}
    bool prepare();
    bool openReader(const std::string& path);
    // One row inside the open transaction, behind a savepoint of its own; false when it failed.
    bool upsert(const RankingSubmission& submission, int64_t* best);

    std::mutex mutex_;           // the writing connection
    std::mutex readMutex_;       // the reading one, when it is another
    sqlite3* db_;                // owned
    sqlite3* readDb_ = nullptr;  // owned; null: db_ reads too
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* top_ = nullptr;  // on the reading connection
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* rollbackRow_ = nullptr;
};
