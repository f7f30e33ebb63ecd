/*
 * Keeps settings in a MemoryStore and touches localStorage at two moments only: the constructor
 * reads and decodes the whole item, and flush encodes and writes all entries back. Getters and
 * setters in between work on memory alone, so a changed value reaches the browser with the next
 * flush and not before. The two EM_JS functions turn JavaScript exceptions into return values,
 * since a refused storage access throws.
 */
#include "engine/backend/web/BrowserStore.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/backend/web/StoredEntries.h"

// The stored text (malloc'd, the caller frees it), or null when there is none; *blocked is set
// when the browser refuses the page its storage.
EM_JS(char*, zelvoria_storage_read, (const char* key, int* blocked), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        if (text == null) {
            return 0;
        }
        // lengthBytesUTF8 leaves out the closing zero byte, so one more is reserved for it.
        const size = lengthBytesUTF8(text) + 1;
        const target = _malloc(size);
        stringToUTF8(text, target, size);
        return target;
    } catch (e) {
        // HEAP32 is indexed in four-byte ints, hence the shift: byte address 1024 is index 256.
        HEAP32[blocked >> 2] = 1;
        return 0;
    }
});

// 1 when the browser took the text.
EM_JS(int, zelvoria_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace engine {

BrowserStore::BrowserStore(std::string storageKey) : storageKey_(std::move(storageKey)) {
    int blocked = 0;
    char* stored = zelvoria_storage_read(storageKey_.c_str(), &blocked);
    // Settled here once: a write that fails later, for instance on a full quota, makes flush
    // answer false but leaves this true.
    kept_ = blocked == 0;
    if (!stored) {
        return;
    }
    std::vector<Entry> entries;
    // decode fills the list only when the whole text is good, so a damaged item adds no values at
    // all.
    if (StoredEntries::decode(stored, entries)) {
        for (const Entry& entry : entries) {
            if (entry.type == Type::Bool) {
                values_.setBool(entry.key, entry.value == "true");
            } else if (entry.type == Type::Int) {
                values_.setInt(entry.key, std::atoi(entry.value.c_str()));
            } else {
                values_.setString(entry.key, entry.value);
            }
        }
    } else {
        readCleanly_ = false;
    }
    std::free(stored);
}

bool BrowserStore::getBool(const std::string& key, bool defaultValue) const {
    return values_.getBool(key, defaultValue);
}

int BrowserStore::getInt(const std::string& key, int defaultValue) const {
    return values_.getInt(key, defaultValue);
}

std::string BrowserStore::getString(const std::string& key, const std::string& defaultValue) const {
    return values_.getString(key, defaultValue);
}

void BrowserStore::setBool(const std::string& key, bool value) {
    values_.setBool(key, value);
}

void BrowserStore::setInt(const std::string& key, int value) {
    values_.setInt(key, value);
}

void BrowserStore::setString(const std::string& key, const std::string& value) {
    values_.setString(key, value);
}

bool BrowserStore::flush() {
    if (!kept_) {
        return false;
    }
    // The encoded string is a temporary that lives until the end of this statement, long enough
    // for the synchronous write.
    return zelvoria_storage_write(storageKey_.c_str(), StoredEntries::encode(values_.entries()).c_str()) == 1;
}

std::vector<SettingsStore::Entry> BrowserStore::entries() const {
    return values_.entries();
}

}  // namespace engine
