#pragma once

#include <memory>
#include <string>

#include "RankingStore.h"
#include "ReplayStore.h"

// Opens the boards wherever they are: a "postgresql://..." (or "postgres://...") URI opens
// PostgreSQL, anything else goes to RankingStore::open (SQLite). In a library of its own, with
// the PostgreSQL store, so that only what links it loads libpqxx and libpq.
class RankingStoreFactory {
public:
    // Null with a message in *error.
    static std::unique_ptr<RankingStore> open(const std::string& where, std::string* error);
    // The replays' table in the same place. Null with a message in *error.
    static std::unique_ptr<ReplayStore> openReplays(const std::string& where, std::string* error);
};
