#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Settings in one SQLite file: a table "settings" (key TEXT PRIMARY KEY, type, value) with keys
// exactly as the game writes them. Writes go into an open transaction; flush commits it with
// synchronous=FULL, so a crash loses only what was not flushed and never half a flush.
class SqliteStore : public SettingsStore {
public:
    struct OpenReport {
        bool ok = true;           // false: the host should show `message`
        bool movedAside = false;  // the old file is kept at `backupPath`
        std::string backupPath;
        std::string message;
    };

    // Never fails: a file that is damaged, not a database or of another layout is moved aside to
    // "<path>.damaged-YYYYMMDD-HHMMSS" (UTC) and a fresh store is started in its place; a file that
    // cannot be created at all gives a store in memory. Either way openReport() says what happened.
    static std::unique_ptr<SqliteStore> open(const std::string& path);
    ~SqliteStore() override;

    const OpenReport& openReport() const { return report_; }
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool defaultValue) const override;
    int getInt(const std::string& key, int defaultValue) const override;
    std::string getString(const std::string& key, const std::string& defaultValue) const override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool flush() override;
    std::vector<Entry> entries() const override;

private:
    SqliteStore() = default;
    bool prepare(sqlite3* db);
    void closeDb();
    bool read(const std::string& key, Type type, std::string& value) const;
    // A row the game did not write this way (another program, a damaged disk) reads as absent;
    // each such key is said on stderr once.
    void reportUnusable(const std::string& key, const std::string& wrong) const;
    void write(Entry entry);
    bool store(const Entry& entry);
    bool ensureTransaction();

    sqlite3* db_ = nullptr;           // owned, closed in the destructor
    sqlite3_stmt* select_ = nullptr;  // owned prepared statements
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    bool inTransaction_ = false;
    bool replayNeeded_ = false;  // a write failed inside the open transaction; flush writes them all again
    bool memoryOnly_ = false;    // the file could not be used; flush then reports failure
    // Every write since the last successful commit. Reads look here first and a transaction that
    // SQLite rolled back on an error is replayed from it, so a failed flush loses nothing.
    std::map<std::string, Entry> pending_;
    std::string path_;
    OpenReport report_;
    mutable std::set<std::string> reportedRows_;  // keys already reported by reportUnusable
};

}  // namespace engine
