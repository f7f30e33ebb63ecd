/*
 * Picks out PostgreSQL URIs before RankingStore::open, which would refuse them, gets to see them.
 */
#include "RankingStoreFactory.h"

#include "PostgresRankingStore.h"

std::unique_ptr<RankingStore> RankingStoreFactory::open(const std::string& where, std::string* error) {
    if (RankingStore::isPostgresUrl(where)) {
        return PostgresRankingStore::open(where, error);
    }
    return RankingStore::open(where, error);
}
