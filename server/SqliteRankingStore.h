#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>

#include "RankingStore.h"

// The boards in one SQLite file in WAL mode. One connection behind a lock: a submission is a
// short write transaction, and readers rarely reach it because the server caches the boards.
class SqliteRankingStore : public RankingStore {
public:
    // Creates the file and its table when missing. Null with a message in *error.
    static std::unique_ptr<SqliteRankingStore> open(const std::string& path, std::string* error);
    ~SqliteRankingStore() override;

    bool submit(const RankingSubmission& submission, int64_t* best, std::string* error) override;
    bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) override;

private:
    explicit SqliteRankingStore(sqlite3* db) : db_(db) {}
    bool prepare();

    std::mutex mutex_;
    sqlite3* db_;  // owned
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* top_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};
