#include "engine/store/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <set>

namespace engine {

namespace {

// Bumped only if the table's layout ever changes; a file with another number is set aside.
constexpr int kLayoutVersion = 1;

// Decides what open does with the file: Damaged and WrongLayout have it moved aside, while
// Unreadable leaves it in place and falls back to memory.
enum class Health { Ok, Damaged, WrongLayout, Unreadable };

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Digits and one dash only, so the stamp can be part of a file name.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, SQLITE_CORRUPT.
bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs a one-column query and collects its rows as text. The SQLite code of the failure, if any.
int queryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows, int column = 0) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        // A NULL column comes back as a null pointer, which a string cannot be built from.
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Goes from the general to the particular: page integrity, then the tables, then the columns, then
// the layout number. The first check that fails sets the reason, worded to fit inside the message
// open builds.
Health examine(sqlite3* db, std::string& why) {
    std::vector<std::string> rows;
    int rc = queryColumn(db, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) {
        why = sqlite3_errstr(rc);
        // Other failures, such as a lock held too long, say nothing about the content, so they
        // must not cause the file to be moved aside.
        return isDamageCode(rc) ? Health::Damaged : Health::Unreadable;
    }
    if (rows.empty() || rows.front() != "ok") {
        // SQLite's own findings list pages and cells, which say nothing to a player.
        why = "it is damaged";
        return Health::Damaged;
    }
    rows.clear();
    rc = queryColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table'", rows);
    if (rc != SQLITE_OK) {
        why = sqlite3_errstr(rc);
        return isDamageCode(rc) ? Health::Damaged : Health::Unreadable;
    }
    if (rows.empty()) {
        return Health::Ok;  // a new or empty file: the table is created next
    }
    const std::set<std::string> tables(rows.begin(), rows.end());
    if (!tables.count("settings")) {
        why = "it holds other data";
        return Health::WrongLayout;
    }
    rows.clear();
    // Column 1 of table_info is the column's name; column 0 is just its index.
    queryColumn(db, "PRAGMA table_info(settings)", rows, 1);
    const std::set<std::string> columns(rows.begin(), rows.end());
    if (!columns.count("key") || !columns.count("type") || !columns.count("value")) {
        why = "its settings table has another layout";
        return Health::WrongLayout;
    }
    rows.clear();
    queryColumn(db, "PRAGMA user_version", rows);
    // 0 is SQLite's value for a file that never set a number, so it is accepted when the columns
    // fit. A file marked 2 would be refused while kLayoutVersion is 1.
    if (!rows.empty() && rows.front() != "0" && rows.front() != std::to_string(kLayoutVersion)) {
        why = "it was written by another version (layout " + rows.front() + ")";
        return Health::WrongLayout;
    }
    return Health::Ok;
}

// Creates the file if it is absent. SQLite puts off reading the content until the first query, so
// success here does not mean the file is a database; examine finds that out.
sqlite3* openFile(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed all
        // the same.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process (a second copy of the game) may hold the file for a moment.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// Moves the file and the journals SQLite keeps beside it, so a stale journal can never be played
// into the fresh store. Returns the backup's path, or empty when the file could not be moved.
std::string moveAside(const std::string& path) {
    const std::string base = path + ".damaged-" + utcStamp();
    std::string backup = base;
    // The stamp counts whole seconds, so a second backup within the same second gets "-2", the
    // next "-3", and no earlier backup is overwritten.
    for (int n = 2; fileExists(backup); ++n) {
        backup = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), backup.c_str()) != 0) {
        return {};
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (fileExists(side)) {
            std::rename(side.c_str(), (backup + suffix).c_str());
        }
    }
    return backup;
}

// Why an open store cannot be written, or empty. SQLite opens a file it may not write read-only
// without a word, and a folder that takes no new file leaves no room for the journal that every
// commit writes beside the store: either way only a later write would fail.
std::string readOnlyReason(sqlite3* db, const std::string& path) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        return "it is read-only";
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(folder.c_str(), W_OK) != 0) {
        return "its folder " + folder + " takes no new file (" + std::strerror(errno) + ")";
    }
    return {};
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path) {
    std::unique_ptr<SqliteStore> store(new SqliteStore);
    store->path_ = path;
    OpenReport& report = store->report_;

    sqlite3* db = openFile(path);
    std::string why = "it could not be opened";
    Health health = db ? examine(db, why) : Health::Unreadable;
    if (health == Health::Damaged || health == Health::WrongLayout) {
        sqlite3_close(db);
        db = nullptr;
        const std::string backup = moveAside(path);
        if (!backup.empty()) {
            report.ok = false;
            report.movedAside = true;
            report.backupPath = backup;
            report.message = "The saved settings in " + path + " could not be used (" + why +
                             "). They were kept as " + backup + " and the game starts with fresh settings.";
            db = openFile(path);
            health = db ? Health::Ok : Health::Unreadable;
            why = "a fresh file could not be created";
        } else {
            health = Health::Unreadable;
            why += ", and it could not be moved aside";
        }
    }
    if (health == Health::Ok && !store->prepare(db)) {
        sqlite3_close(db);
        db = nullptr;
        health = Health::Unreadable;
        why = "it could not be set up for writing";
    }
    if (health == Health::Ok) {
        const std::string reason = readOnlyReason(store->db_, path);
        if (!reason.empty()) {
            // What was saved still reads; what this session writes is kept in memory and every
            // flush fails, so the host says so at the end too.
            report.ok = false;
            const std::string note = "The settings file " + path + " cannot be written (" + reason +
                                     "). The saved game is read, but nothing of this session will be kept.";
            report.message = report.message.empty() ? note : report.message + " " + note;
        }
    }
    if (health != Health::Ok) {
        // The file is left untouched; this run keeps its settings in memory only.
        sqlite3_close(db);
        sqlite3* memory = nullptr;
        sqlite3_open(":memory:", &memory);
        store->prepare(memory);
        store->memoryOnly_ = true;
        report.ok = false;
        const std::string note = "The settings file " + path + " could not be used (" + why +
                                 "). Settings will not be kept after this session.";
        report.message = report.message.empty() ? note : report.message + " " + note;
    }
    return store;
}

// Takes over the connection on success. On failure db_ is left null and the caller still has to
// close the handle it passed in.
bool SqliteStore::prepare(sqlite3* db) {
    // Rollback journal: a commit is on disk (journal deleted, file synced) when COMMIT returns.
    if (!exec(db, "PRAGMA journal_mode=DELETE") || !exec(db, "PRAGMA synchronous=FULL")) {
        return false;
    }
    // Only a new file is written to here, so opening a store that another process is writing to
    // does not wait for its lock.
    std::vector<std::string> rows;
    if (queryColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'settings'", rows) !=
        SQLITE_OK) {
        return false;
    }
    if (rows.empty()) {
        // Table and layout number are set in one transaction, so an interruption cannot leave the
        // table without its number.
        const std::string create =
            "BEGIN; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value); "
            "PRAGMA user_version=" +
            std::to_string(kLayoutVersion) + "; COMMIT;";
        if (!exec(db, create.c_str())) {
            // A failing statement stops the batch before COMMIT, which can leave the transaction
            // open.
            exec(db, "ROLLBACK");
            return false;
        }
    }
    db_ = db;
    if (sqlite3_prepare_v2(db_, "SELECT type, value FROM settings WHERE key = ?", -1, &select_, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)", -1,
                           &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings ORDER BY key", -1, &all_, nullptr) !=
            SQLITE_OK) {
        // Some of the statements may already be prepared; finalizing those still null does
        // nothing.
        closeDb();
        return false;
    }
    return true;
}

// Finalizes the statements and forgets the connection without closing it; that is left to whoever
// holds the handle.
void SqliteStore::closeDb() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(all_);
    select_ = upsert_ = all_ = nullptr;
    db_ = nullptr;
}

SqliteStore::~SqliteStore() {
    // A clean shutdown keeps what was written even without an explicit flush.
    flush();
    // Saved first because closeDb clears db_. The statements have to go before the connection,
    // since sqlite3_close refuses while any remain.
    sqlite3* db = db_;
    closeDb();
    sqlite3_close(db);
}

namespace {

// A missing or unknown type name is refused, and the row then reads as if it were not there.
bool parseType(const unsigned char* text, SettingsStore::Type& type) {
    const std::string name = text ? reinterpret_cast<const char*>(text) : "";
    for (auto candidate :
         {SettingsStore::Type::Bool, SettingsStore::Type::Int, SettingsStore::Type::String}) {
        if (name == SettingsStore::typeName(candidate)) {
            type = candidate;
            return true;
        }
    }
    return false;
}

const char* storageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "nothing (NULL)";
    }
}

// The value column as our text form; false for a row we did not write (wrong storage class, or
// an integer beyond an int), with what it holds instead in *wrong.
bool columnValue(sqlite3_stmt* stmt, int column, SettingsStore::Type type, std::string& value,
                 std::string* wrong) {
    const int storage = sqlite3_column_type(stmt, column);
    const int wanted = type == SettingsStore::Type::String ? SQLITE_TEXT : SQLITE_INTEGER;
    if (storage != wanted) {
        *wrong = std::string(storageName(storage)) + " where " +
                 (wanted == SQLITE_TEXT ? "a text" : "an integer") + " belongs";
        return false;
    }
    if (type == SettingsStore::Type::String) {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        value.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column));
        return true;
    }
    const sqlite3_int64 number = sqlite3_column_int64(stmt, column);
    if (type == SettingsStore::Type::Bool) {
        value = number != 0 ? "true" : "false";
        return true;
    }
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        *wrong = std::to_string(number) + ", beyond an int";
        return false;
    }
    value = std::to_string(number);
    return true;
}

// A row as the game wrote it: its type, and its value in our text form. False for any other row,
// with what is wrong with it in *wrong.
bool rowValue(sqlite3_stmt* stmt, int typeColumn, SettingsStore::Type& type, std::string& value,
              std::string* wrong) {
    const unsigned char* typeText = sqlite3_column_text(stmt, typeColumn);
    if (!parseType(typeText, type)) {
        *wrong = std::string("the unknown type '") +
                 (typeText ? reinterpret_cast<const char*>(typeText) : "") + "'";
        return false;
    }
    return columnValue(stmt, typeColumn + 1, type, value, wrong);
}

}  // namespace

bool SqliteStore::read(const std::string& key, Type type, std::string& value) const {
    if (const auto it = pending_.find(key); it != pending_.end()) {
        if (it->second.type != type) {
            return false;
        }
        value = it->second.value;
        return true;
    }
    if (!select_) {
        return false;
    }
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    if (sqlite3_step(select_) == SQLITE_ROW) {
        Type stored;
        std::string wrong;
        std::string text;
        if (!rowValue(select_, 0, stored, text, &wrong)) {
            reportUnusable(key, wrong);
        } else if (stored == type) {
            // A value read as another type than it was written as is the game's own choice of
            // default, not a damaged row.
            value = std::move(text);
            found = true;
        }
    }
    sqlite3_reset(select_);
    return found;
}

void SqliteStore::reportUnusable(const std::string& key, const std::string& wrong) const {
    if (!reportedRows_.insert(key).second) {
        return;
    }
    std::cerr << "store: " << path_ << ": the saved \"" << key << "\" holds " << wrong
              << "; it reads as not saved\n";
}

bool SqliteStore::getBool(const std::string& key, bool defaultValue) const {
    std::string value;
    return read(key, Type::Bool, value) ? value == "true" : defaultValue;
}

int SqliteStore::getInt(const std::string& key, int defaultValue) const {
    std::string value;
    return read(key, Type::Int, value) ? std::stoi(value) : defaultValue;
}

std::string SqliteStore::getString(const std::string& key, const std::string& defaultValue) const {
    std::string value;
    return read(key, Type::String, value) ? value : defaultValue;
}

void SqliteStore::setBool(const std::string& key, bool value) {
    write(Entry{key, Type::Bool, value ? "true" : "false"});
}

void SqliteStore::setInt(const std::string& key, int value) {
    write(Entry{key, Type::Int, std::to_string(value)});
}

void SqliteStore::setString(const std::string& key, const std::string& value) {
    write(Entry{key, Type::String, value});
}

// Records the entry in pending_ before trying SQLite. The write that opens a transaction is stored
// twice, once by the replay in ensureTransaction and once here, which is harmless because the
// upsert replaces the row.
void SqliteStore::write(Entry entry) {
    // Copied out because the entry is moved from on the next line.
    const std::string key = entry.key;
    pending_[key] = std::move(entry);
    // A write that fails here stays in pending_ and is replayed by the next transaction.
    if (!ensureTransaction() || !store(pending_[key])) {
        replayNeeded_ = true;
    }
}

bool SqliteStore::store(const Entry& entry) {
    if (!upsert_) {
        return false;
    }
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_TRANSIENT);
    // typeName returns string literals, which outlive the statement, so SQLite need not copy them.
    sqlite3_bind_text(upsert_, 2, typeName(entry.type), -1, SQLITE_STATIC);
    switch (entry.type) {
        case Type::Bool:
            // Bools are stored as 1 or 0, and columnValue turns them back into "true" or "false".
            sqlite3_bind_int64(upsert_, 3, entry.value == "true" ? 1 : 0);
            break;
        case Type::Int:
            sqlite3_bind_int64(upsert_, 3, std::stoll(entry.value));
            break;
        case Type::String:
            sqlite3_bind_text(upsert_, 3, entry.value.data(), static_cast<int>(entry.value.size()),
                              SQLITE_TRANSIENT);
            break;
    }
    const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
    sqlite3_reset(upsert_);
    return ok;
}

bool SqliteStore::ensureTransaction() {
    if (!db_) {
        return false;
    }
    // The flag alone is not enough: some errors make SQLite roll back by itself, and autocommit
    // being on again shows it.
    if (inTransaction_ && !sqlite3_get_autocommit(db_)) {
        return true;
    }
    // Either no transaction yet, or SQLite rolled ours back after an error: start one and put back
    // every write it may have lost.
    inTransaction_ = false;
    if (!exec(db_, "BEGIN")) {
        return false;
    }
    inTransaction_ = true;
    for (const auto& [key, entry] : pending_) {
        if (!store(entry)) {
            return false;
        }
    }
    return true;
}

// Returns true only when the data is in the file. In memory-only mode the commit still runs and
// clears pending_, but the answer is false because nothing outlasts the session.
bool SqliteStore::flush() {
    if (!db_) {
        return false;
    }
    if (pending_.empty() && !inTransaction_) {
        return !memoryOnly_;
    }
    if (!ensureTransaction()) {
        return false;
    }
    if (replayNeeded_) {
        // Stores all pending entries, not just the one that failed, as it is not recorded which
        // that was. The flag drops only once all have gone in.
        for (const auto& [key, entry] : pending_) {
            if (!store(entry)) {
                return false;
            }
        }
        replayNeeded_ = false;
    }
    if (!exec(db_, "COMMIT")) {
        // A failed COMMIT, for instance on a busy file, can leave the transaction open, so SQLite
        // is asked for the real state. pending_ is kept for the next flush to try again.
        inTransaction_ = !sqlite3_get_autocommit(db_);
        return false;
    }
    inTransaction_ = false;
    pending_.clear();
    return !memoryOnly_;
}

std::vector<SettingsStore::Entry> SqliteStore::entries() const {
    std::map<std::string, Entry> merged;
    if (all_) {
        sqlite3_reset(all_);
        while (sqlite3_step(all_) == SQLITE_ROW) {
            Entry entry;
            const unsigned char* key = sqlite3_column_text(all_, 0);
            entry.key.assign(reinterpret_cast<const char*>(key), sqlite3_column_bytes(all_, 0));
            std::string wrong;
            if (rowValue(all_, 1, entry.type, entry.value, &wrong)) {
                merged[entry.key] = std::move(entry);
            } else if (!pending_.count(entry.key)) {
                reportUnusable(entry.key, wrong);
            }
        }
        sqlite3_reset(all_);
    }
    for (const auto& [key, entry] : pending_) {
        merged[key] = entry;
    }
    std::vector<Entry> result;
    result.reserve(merged.size());
    for (auto& [key, entry] : merged) {
        result.push_back(std::move(entry));
    }
    return result;
}

}  // namespace engine
