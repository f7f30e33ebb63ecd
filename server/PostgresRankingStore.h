#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "RankingStore.h"

// The boards in a PostgreSQL database, so that several servers share them. One connection behind
// a lock; a connection that broke is opened again on the next call.
class PostgresRankingStore : public RankingStore {
public:
    // `url` is a libpq connection URI. Creates the table when missing. Null with *error.
    static std::unique_ptr<PostgresRankingStore> open(const std::string& url, std::string* error);
    ~PostgresRankingStore() override;

    bool submit(const RankingSubmission& submission, int64_t* best, std::string* error) override;
    bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) override;

private:
    explicit PostgresRankingStore(std::string url);
    bool connect(std::string* error);

    struct Connection;  // the library's connection, kept out of this header
    const std::string url_;
    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
};
