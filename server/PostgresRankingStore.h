#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RankingStore.h"

// The boards in a PostgreSQL database, so that several servers share them. A few connections,
// each used by one call at a time, so that several batches commit at once; a batch is one
// transaction of prepared upserts, answered once its commit is on the database's disk
// (synchronous_commit is turned on for the store's sessions where the database turned it off).
// An idle connection whose server has gone (a restart) is found when it is taken and replaced at
// once; a batch that met a connection broken before its commit goes once more on a fresh one.
// The pool never holds more than its size.
class PostgresRankingStore : public RankingStore {
public:
    // `url` is a libpq connection URI. Creates the table when missing. Null with *error.
    static std::unique_ptr<PostgresRankingStore> open(const std::string& url, std::string* error);
    ~PostgresRankingStore() override;

    bool submitAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                   std::string* error) override;
    int writers() const override { return kConnections - 1; }  // one left for the reads
    bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) override;

private:
    struct Connection;  // the library's connection, kept out of this header

    explicit PostgresRankingStore(std::string url);
    // What one try of a batch came to.
    enum class Attempt {
        committed,
        rowRefused,  // the database refused a row: nothing is stored
        broken,      // the connection broke before the commit was asked for: nothing is stored
        failed,      // the commit failed, or its fate is unknown
    };

    // A connection for this call alone, waiting while all are in use; null with *error.
    std::unique_ptr<Connection> take(std::string* error);
    // A fresh connection in the place of `old` (closed first; null: a place already counted in
    // open_); null with *error, and the place given up, when the database cannot be reached.
    std::unique_ptr<Connection> reopen(std::unique_ptr<Connection> old, std::string* error);
    Attempt submitOnce(Connection& connection, const std::vector<RankingSubmission>& batch,
                       std::vector<RankingOutcome>* outcomes, std::string* error);
    // Back to the pool, unless it broke.
    void giveBack(std::unique_ptr<Connection> connection);
    // Each row of the batch in a transaction of its own, after a row failed in the shared one.
    void submitEachAlone(Connection& connection, const std::vector<RankingSubmission>& batch,
                         std::vector<RankingOutcome>* outcomes);

    static constexpr int kConnections = 8;
    const std::string url_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;  // connections made and not dropped, idle or in use
};
