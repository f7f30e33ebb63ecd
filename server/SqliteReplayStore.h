#pragma once

#include <sqlite3.h>

#include <mutex>

#include "ReplayStore.h"

// The replays in a table of the boards' SQLite file, on a connection of its own, so that a replay
// being read never waits for the writer of the boards.
class SqliteReplayStore : public ReplayStore {
public:
    static std::unique_ptr<SqliteReplayStore> open(const std::string& path, std::string* error);
    ~SqliteReplayStore() override;

    bool put(const ReplayRecord& record, std::string* error) override;
    bool get(const std::string& id, ReplayRecord* record, std::string* error) override;
    bool linksFor(int chara, const std::vector<std::pair<std::string, int64_t>>& entries,
                  std::map<std::string, ReplayRecord>* found, std::string* error) override;

private:
    explicit SqliteReplayStore(sqlite3* db) : db_(db) {}

    std::mutex mutex_;
    sqlite3* db_;  // owned
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* link_ = nullptr;
};
