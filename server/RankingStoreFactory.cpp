#include "RankingStoreFactory.h"

#include "PostgresRankingStore.h"
#include "PostgresReplayStore.h"

std::unique_ptr<RankingStore> RankingStoreFactory::open(const std::string& where, std::string* error) {
    if (RankingStore::isPostgresUrl(where)) {
        return PostgresRankingStore::open(where, error);
    }
    return RankingStore::open(where, error);
}

std::unique_ptr<ReplayStore> RankingStoreFactory::openReplays(const std::string& where, std::string* error) {
    if (RankingStore::isPostgresUrl(where)) {
        return PostgresReplayStore::open(where, error);
    }
    return ReplayStore::openSqlite(where, error);
}
