#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RankingStore.h"

// The runner's ranking board, opened when the game first submits to it or reads it: most scripts
// never do, and setting up a SQLite board's tables is a fifth of a short run's start. Safe from
// many threads at once, as the store it opens is.
class LazyRankingStore : public RankingStore {
public:
    // `where` as RankingStore::open takes it.
    explicit LazyRankingStore(std::string where) : where_(std::move(where)) {}

    bool submitAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                   std::string* error) override;
    bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) override;

private:
    // The opened store, or null with *error (the first failure is kept and given again).
    RankingStore* store(std::string* error);

    std::string where_;
    std::mutex mutex_;
    bool opened_ = false;
    std::unique_ptr<RankingStore> store_;
    std::string failure_;
};
