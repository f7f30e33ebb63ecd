#pragma once

#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace engine {

// The settings as BrowserStore keeps them in one localStorage item: one record per entry,
// "<type letter b|i|s><key length>:<key><value length>:<value>", lengths in bytes, so that any
// key or value (quotes, colons, line ends) comes back as it went in.
class StoredEntries {
public:
    static std::string encode(const std::vector<SettingsStore::Entry>& entries);
    // False (and `out` untouched) for text that is not such records: a damaged item is not
    // half read.
    static bool decode(const std::string& text, std::vector<SettingsStore::Entry>& out);
};

}  // namespace engine
