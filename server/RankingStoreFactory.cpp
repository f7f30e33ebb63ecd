#include "RankingStoreFactory.h"

#include "PostgresRankingStore.h"
#include "PostgresReplayStore.h"
#include "SqliteRankingStore.h"

std::unique_ptr<RankingStore> RankingStoreFactory::open(const std::string& where, std::string* error) {
    if (RankingStore::isPostgresUrl(where)) {
        return PostgresRankingStore::open(where, error);
    }
    // A stand-alone server's board takes submissions in floods: its log is prepared at its full
    // size, so that a commit's sync rewrites it.
    SqliteLogLimits limits;
    limits.preparedPages = limits.restartPages;
    return SqliteRankingStore::open(where, error, limits);
}

std::unique_ptr<ReplayStore> RankingStoreFactory::openReplays(const std::string& where, std::string* error) {
    if (RankingStore::isPostgresUrl(where)) {
        return PostgresReplayStore::open(where, error);
    }
    return ReplayStore::openSqlite(where, error);
}
