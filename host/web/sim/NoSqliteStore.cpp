// A page has no file to keep a store in, nor a board: the runner's --store is not offered there,
// so nothing opens one, and its server's board answers with an error. The scripted build links
// this file in place of engine/store/SqliteStore.cpp and the server's RankingStore.cpp.

#include "RankingStore.h"
#include "engine/store/SqliteStore.h"

std::unique_ptr<RankingStore> RankingStore::open(const std::string&, std::string* error) {
    *error = "a page keeps no ranking board";
    return nullptr;
}

namespace engine {

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string&) {
    return nullptr;
}

}  // namespace engine
