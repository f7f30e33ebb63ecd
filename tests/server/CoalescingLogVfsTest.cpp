#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "CoalescingLogVfs.h"
#include "TestFolder.h"

namespace {

int countOf(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

// Another connection (of the default file system) reads every commit of a connection through the
// layer at once, whether the commit synced its log (the frames written at the sync) or not (at the
// barrier before the log's index names them): no commit is published before its frames are in the
// file, however many they are. And the file reads back whole once both are closed.
TEST(CoalescingLogVfs, EveryCommitIsInTheFileBeforeAnotherConnectionHearsOfIt) {
    const std::string folder = freshTestFolder("coalescing_log");
    const std::string path = folder + "/log.sqlite";
    const char* layer = CoalescingLogVfs::nameOver(sqlite3_vfs_find(nullptr));
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(CoalescingLogVfs::nameOver(sqlite3_vfs_find(nullptr)), layer) << "registered once";
    sqlite3* writer = nullptr;
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, layer),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode=WAL; CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    int rows = 0;
    for (const char* synchronous : {"PRAGMA synchronous=FULL", "PRAGMA synchronous=NORMAL"}) {
        ASSERT_EQ(sqlite3_exec(writer, synchronous, nullptr, nullptr, nullptr), SQLITE_OK);
        for (int commit = 0; commit < 20; ++commit) {
            std::string sql = "BEGIN;";
            // One commit of some 600 KB: more than the base file layer takes in one write.
            const int count = commit == 5 ? 1000 : 50;
            for (int i = 0; i < count; ++i, ++rows) {
                sql += "INSERT INTO t VALUES (" + std::to_string(rows) + ", printf('%.500c', 'x'));";
            }
            sql += "COMMIT;";
            ASSERT_EQ(sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(writer);
            ASSERT_EQ(countOf(reader, "SELECT count(*) FROM t"), rows)
                << synchronous << ", commit " << commit;
        }
    }
    EXPECT_TRUE(CoalescingLogVfs::leaveSyncsToCaller(writer, false));
    EXPECT_FALSE(CoalescingLogVfs::leaveSyncsToCaller(reader, false)) << "not a layer's log";
    sqlite3_close(reader);
    sqlite3_close(writer);
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(countOf(reader, "SELECT count(*) FROM t"), rows);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(reader);
    std::filesystem::remove_all(folder);
}

}  // namespace
