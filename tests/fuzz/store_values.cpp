// The settings store reading back what a file holds. The input is either a whole file (when it
// starts like an SQLite database) or rows put into a well-formed store: key, type and value of any
// storage class, as another program or a damaged disk may leave them. Opening never crashes, and
// every value read back is one of the three types, in its own text form.

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzAssetRoot.h"
#include "engine/store/SqliteStore.h"

namespace {

// Splits the input into fields at bytes 0x00; each row takes three: key, type, value. The value's
// first byte picks its storage class, so integers, reals, texts, blobs and nulls all occur.
void writeRows(sqlite3* db, const std::string& input) {
    sqlite3_exec(db, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?, ?, ?)", -1, &insert, nullptr);
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= input.size() && fields.size() < 300) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        fields.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, fields[i].data(), static_cast<int>(fields[i].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, fields[i + 1].data(), static_cast<int>(fields[i + 1].size()),
                          SQLITE_TRANSIENT);
        const std::string& value = fields[i + 2];
        const char kind = value.empty() ? 'n' : value[0];
        const std::string rest = value.empty() ? value : value.substr(1);
        long long number = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), number);
        switch (kind % 5) {
            case 0:
                sqlite3_bind_int64(insert, 3, number);
                break;
            case 1:
                sqlite3_bind_double(insert, 3, static_cast<double>(number) / 7);
                break;
            case 2:
                sqlite3_bind_blob(insert, 3, rest.data(), static_cast<int>(rest.size()), SQLITE_TRANSIENT);
                break;
            case 3:
                sqlite3_bind_null(insert, 3);
                break;
            default:
                sqlite3_bind_text(insert, 3, rest.data(), static_cast<int>(rest.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
}

bool wellFormed(const engine::SettingsStore::Entry& entry) {
    using Type = engine::SettingsStore::Type;
    if (entry.type == Type::Bool) {
        return entry.value == "true" || entry.value == "false";
    }
    if (entry.type == Type::Int) {
        int number = 0;
        const auto [stop, ec] =
            std::from_chars(entry.value.data(), entry.value.data() + entry.value.size(), number);
        return ec == std::errc() && stop == entry.value.data() + entry.value.size();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssetRoot scratch;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path path = scratch.root() / "settings.sqlite";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.root(), error)) {
        std::filesystem::remove(entry.path(), error);
    }
    if (input.rfind("SQLite format 3", 0) == 0) {
        scratch.write("settings.sqlite", input);
    } else {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        writeRows(db, input);
        sqlite3_close(db);
    }

    auto store = engine::SqliteStore::open(path.string());
    for (const auto& entry : store->entries()) {
        if (!wellFormed(entry)) {
            __builtin_trap();  // a value read back in a form the game cannot take
        }
        store->getBool(entry.key, false);
        store->getInt(entry.key, 0);
        store->getString(entry.key, "");
    }
    return 0;
}
