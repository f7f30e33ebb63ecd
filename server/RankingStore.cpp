#include "RankingStore.h"

#include "PostgresRankingStore.h"
#include "SqliteRankingStore.h"

std::unique_ptr<RankingStore> RankingStore::open(const std::string& where, std::string* error) {
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0) {
        return PostgresRankingStore::open(where, error);
    }
    return SqliteRankingStore::open(where, error);
}
