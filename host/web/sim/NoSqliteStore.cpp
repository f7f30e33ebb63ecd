// A page has no file to keep a store in: the runner's --store is not offered there, so nothing
// opens one. The scripted build links this file in place of engine/store/SqliteStore.cpp.

#include "engine/store/SqliteStore.h"

namespace engine {

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string&) {
    return nullptr;
}

}  // namespace engine
