/*
 * Single submissions run through the batch path as a batch of one, and opening a location gives
 * the SQLite store unless it is a PostgreSQL URI.
 */
#include "RankingStore.h"

#include "SqliteRankingStore.h"

bool RankingStore::submit(const RankingSubmission& submission, int64_t* best, std::string* error) {
    std::vector<RankingOutcome> outcomes;
    if (!submitAll({submission}, &outcomes, error)) {
        return false;
    }
    // The transaction can commit while this row alone failed, so outcomes[0].best counts only when
    // stored is set.
    if (!outcomes[0].stored) {
        *error = "the submission could not be stored";
        return false;
    }
    *best = outcomes[0].best;
    return true;
}

bool RankingStore::isPostgresUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<RankingStore> RankingStore::open(const std::string& where, std::string* error) {
    if (isPostgresUrl(where)) {
        *error = "this program keeps its boards in SQLite only; zelvoria-server opens PostgreSQL";
        return nullptr;
    }
    return SqliteRankingStore::open(where, error);
}
