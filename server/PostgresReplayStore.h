#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ReplayStore.h"

// The replays in a table of the boards' PostgreSQL database. Several servers on one database
// each play their own submissions and keep the replays here; ids are drawn at random, so they
// never meet. One connection behind a lock: a replay is written once per verified submission,
// far less often than the boards are read; a broken connection is opened again at the next call.
class PostgresReplayStore : public ReplayStore {
public:
    // Creates the table when missing. Null with *error.
    static std::unique_ptr<PostgresReplayStore> open(const std::string& url, std::string* error);
    ~PostgresReplayStore() override;

    bool put(const ReplayRecord& record, std::string* error) override;
    bool get(const std::string& id, ReplayRecord* record, std::string* error) override;
    bool linksFor(int chara, const std::vector<std::pair<std::string, int64_t>>& entries,
                  std::map<std::string, ReplayRecord>* found, std::string* error) override;

private:
    explicit PostgresReplayStore(std::string url);
    struct Connection;  // the library's connection, kept out of this header

    // The connection, opened when missing; null with *error. Called with mutex_ held.
    Connection* link(std::string* error);

    const std::string url_;
    std::mutex mutex_;
    std::unique_ptr<Connection> link_;
};
