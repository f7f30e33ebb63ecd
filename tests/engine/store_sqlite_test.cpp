/*
 * Runs the SQLite settings store against real files and processes: pending writes, a killed
 * writer, a foreign lock, damaged files, places that cannot be written and rows of a wrong type.
 * The fixture gives each test an empty folder and a path in it; open() hands back a usable store
 * even when the file is bad, and openReport() says what happened. Pending writes are committed by
 * flush() or by the store's destructor, so it matters where a store's scope ends before the path
 * is opened again. Forked children answer through a pipe or an exit status, since a failed
 * expectation in a child would not reach the parent's results.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "engine/store/SqliteStore.h"

namespace fs = std::filesystem;
using engine::SqliteStore;

namespace {

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement: the bytes are in the file before
// the caller opens it.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name ends in "/N": taken as it is, the folder removed at the end
        // would be a child of the one made here.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps parallel runs apart and the name keeps the tests of one run apart.
        // A folder left by an earlier process with the same id is emptied first.
        dir_ = fs::temp_directory_path() / ("zelvoria-sqlite-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "settings.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Finds files moved aside by the mark in their names. An empty result after a reopen shows
    // that a good file was not taken for a damaged one.
    std::vector<fs::path> backups() const {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(dir_)) {
            if (item.path().filename().string().find(".damaged-") != std::string::npos) {
                found.push_back(item.path());
            }
        }
        return found;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SqliteStoreTest, ReadsSeeUnflushedWritesAndAFreshFileIsFine) {
    auto store = SqliteStore::open(path_);
    EXPECT_TRUE(store->openReport().ok) << store->openReport().message;
    store->setInt("lifeCount", 3);
    // The default differs from the written value, so a read that passed over the pending write
    // would show as 5.
    EXPECT_EQ(store->getInt("lifeCount", 5), 3);
    EXPECT_EQ(store->entries().size(), 1u);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->flush());  // nothing new to commit
}

TEST_F(SqliteStoreTest, ClosingTheStoreKeepsWhatWasWritten) {
    // The temporary store dies at the end of this statement without a flush, so the destructor
    // alone has to save the value.
    SqliteStore::open(path_)->setString("unixTime", "1767225600");
    auto reopened = SqliteStore::open(path_);
    EXPECT_TRUE(reopened->openReport().ok);
    EXPECT_EQ(reopened->getString("unixTime", "0"), "1767225600");
}

// A writer that dies (SIGKILL, no destructors) keeps its flushed writes and loses the others;
// another process reads the flushed ones while the writer still has unflushed ones pending.
TEST_F(SqliteStoreTest, AKilledWriterLosesOnlyWhatItDidNotFlush) {
    // Made before the fork so that both processes share it. The child's byte marks the moment its
    // writes are done, which spares the parent any guess at timing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, inside the child: an SQLite connection must not be carried over
        // into another process.
        auto store = SqliteStore::open(path_);
        store->setInt("highscore", 100);
        store->setBool("gameKey", true);
        const bool flushed = store->flush();
        // From here on nothing is flushed: 100 and gameKey are in the file, while 999 and soulKey
        // are pending and must vanish with the process.
        store->setInt("highscore", 999);
        store->setInt("soulKey", 7);
        // The writer has to see its own 999. Otherwise the reader's 100 below could come from a
        // refused write and would prove nothing.
        const char status = flushed && store->getInt("highscore", 0) == 999 ? 'y' : 'n';
        (void)::write(ready[1], &status, 1);
        // Waits for the kill. Leaving this block would run the store's destructor, which commits
        // the pending writes, and then the parent's half of the test.
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char status = 0;
    // The parent has closed its own writing end, so a child that dies early gives end of file
    // here, a result of 0, and not an endless wait.
    ASSERT_EQ(::read(ready[0], &status, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(status, 'y');

    {
        // Opened while the writer is still alive with writes pending: the reader gets the last
        // committed state, without an error and without waiting for the other process to finish.
        auto reader = SqliteStore::open(path_);
        EXPECT_TRUE(reader->openReport().ok) << reader->openReport().message;
        EXPECT_EQ(reader->getInt("highscore", 0), 100);
        EXPECT_EQ(reader->getInt("soulKey", -1), -1);
    }
    ::kill(child, SIGKILL);
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    // Confirms that the signal ended the child; a normal exit could have saved the pending values.
    EXPECT_TRUE(WIFSIGNALED(wstatus));

    // What the dead writer left behind must be undone on this open without the file being taken
    // for damaged, hence a good report and no backup.
    auto after = SqliteStore::open(path_);
    EXPECT_TRUE(after->openReport().ok) << after->openReport().message;
    EXPECT_EQ(after->getInt("highscore", 0), 100);
    EXPECT_TRUE(after->getBool("gameKey", false));
    EXPECT_EQ(after->getInt("soulKey", -1), -1);
    EXPECT_EQ(after->entries().size(), 2u);
    EXPECT_TRUE(backups().empty());
}

// A write that meets another process's lock fails inside the store; the next flush must still
// write it, not commit a transaction that lacks it.
TEST_F(SqliteStoreTest, AWriteBlockedByAnotherProcessIsWrittenByTheNextFlush) {
    // Commits 5 and closes before the fork, so the file holds a value that differs from the one
    // written under the lock.
    SqliteStore::open(path_)->setInt("lifeCount", 5);
    // One pipe for each direction: the child tells through the first that it holds the lock, and
    // the parent tells through the second that it may let go.
    int locked[2];
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        // Takes the write lock at once, without writing anything. Others can still read, so the
        // parent can open the store and only its write is held up.
        const bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        const char status = ok ? 'y' : 'n';
        (void)::write(locked[1], &status, 1);
        char go = 0;
        (void)::read(release[0], &go, 1);
        // Leaves the file as it was: the value found at the end can only come from the parent's
        // flush.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    char status = 0;
    ASSERT_EQ(::read(locked[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');

    auto store = SqliteStore::open(path_);
    store->setInt("lifeCount", 2);  // waits out the busy timeout, then fails inside
    // The file still says 5; the answer comes from what the store kept of the failed write.
    EXPECT_EQ(store->getInt("lifeCount", 5), 2);
    (void)::write(release[1], "g", 1);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so its lock is gone and this flush has no excuse to fail.
    EXPECT_TRUE(store->flush());
    // Closed first, so that the next open reads the file and nothing this store still held in
    // memory.
    store.reset();

    EXPECT_EQ(SqliteStore::open(path_)->getInt("lifeCount", 5), 2);
}

struct DamageCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // Produces the bad file's bytes; may use a scratch path to build a real database first.
    std::function<std::string(const fs::path& scratch)> bytes;
};

// gtest finds this through the type's namespace; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds a sound store file with the given number of rows and returns its bytes. The store is
// closed before the read, so the file is complete by itself.
std::string realStoreBytes(const fs::path& scratch, int rows) {
    {
        auto store = SqliteStore::open(scratch.string());
        for (int i = 0; i < rows; ++i) {
            // Each value is 200 equal letters, going round the alphabet: row 0 holds a's, row 27
            // holds b's. With 200 rows the values alone take 40000 bytes, so the table needs many
            // pages.
            store->setString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
        }
        store->flush();
    }
    return readBytes(scratch);
}

// Takes only the parameter interface, because the fixture already derives from Test and
// TestWithParam would bring that base in twice.
class SqliteDamage : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteDamage, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    const std::string old = GetParam().bytes(dir_ / "scratch.db");
    // No fault if the file is absent: the cases that make up their bytes in memory never create
    // it.
    fs::remove(dir_ / "scratch.db");
    writeBytes(path_, old);

    {
        auto store = SqliteStore::open(path_);
        const auto& report = store->openReport();
        EXPECT_FALSE(report.ok);
        EXPECT_TRUE(report.movedAside);
        EXPECT_TRUE(
            std::regex_match(report.backupPath, std::regex(".*/settings\\.db\\.damaged-\\d{8}-\\d{6}")))
            << report.backupPath;
        // One line a person can read: the file, where it went, and no SQLite page-check output.
        EXPECT_NE(report.message.find(report.backupPath), std::string::npos) << report.message;
        EXPECT_NE(report.message.find(path_ + " could not be used"), std::string::npos) << report.message;
        EXPECT_EQ(report.message.find('\n'), std::string::npos) << report.message;
        EXPECT_EQ(report.message.find("Page "), std::string::npos) << report.message;
        // The attempt to open must not have altered the file before it was moved aside.
        EXPECT_EQ(readBytes(report.backupPath), old);

        EXPECT_TRUE(store->entries().empty());
        store->setInt("lifeCount", 4);
        EXPECT_TRUE(store->flush());
    }
    // The first store is closed, and the file it started must now pass as a sound one: the saved
    // value reads back and no second backup appears.
    auto reopened = SqliteStore::open(path_);
    EXPECT_TRUE(reopened->openReport().ok) << reopened->openReport().message;
    EXPECT_EQ(reopened->getInt("lifeCount", 5), 4);
    EXPECT_EQ(backups().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteDamage,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path&) {
                       std::string bytes;
                       for (int i = 0; i < 4096; ++i) {
                           // A fixed pattern, the same in each run: 7, 138, 18 and so on. It does
                           // not start with the text that opens an SQLite file.
                           bytes.push_back(static_cast<char>((i * 131 + 7) % 251));
                       }
                       return bytes;
                   }},
        DamageCase{"PlainText", [](const fs::path&) { return std::string("soundKey=true\nlifeCount=5\n"); }},
        DamageCase{"TruncatedDatabase",
                   [](const fs::path& scratch) {
                       const std::string whole = realStoreBytes(scratch, 200);
                       // The header survives in the first half and still speaks of more pages than
                       // the file now has.
                       return whole.substr(0, whole.size() / 2);
                   }},
        DamageCase{"ScrambledPages",
                   [](const fs::path& scratch) {
                       // The header and the schema page stay; the table's pages are overwritten.
                       std::string bytes = realStoreBytes(scratch, 200);
                       // Skips two pages of 4096 bytes, then changes one byte in seven. The cast
                       // keeps the low eight bits: offset 8192 gets 0 and offset 8199 gets 3.
                       for (std::size_t i = 4096 * 2; i < bytes.size(); i += 7) {
                           bytes[i] = static_cast<char>(i * 37);
                       }
                       return bytes;
                   }},
        DamageCase{"HeaderOnly",
                   [](const fs::path& scratch) { return realStoreBytes(scratch, 3).substr(0, 60); }},
        DamageCase{"OtherDatabase",
                   [](const fs::path& scratch) {
                       // For SQLite this is a sound database; it only lacks the store's own table.
                       // The store has to turn it down for its contents, not for damage.
                       sqlite3* db = nullptr;
                       sqlite3_open(scratch.c_str(), &db);
                       sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr,
                                    nullptr);
                       sqlite3_close(db);
                       return readBytes(scratch);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, AnUnusablePathKeepsSettingsInMemoryAndSaysSo) {
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
    auto store = SqliteStore::open((dir_ / "missing-folder" / "settings.db").string());
    EXPECT_FALSE(store->openReport().ok);
    // There was no file to move, so the failure must not claim a backup.
    EXPECT_FALSE(store->openReport().movedAside);
    EXPECT_FALSE(store->openReport().message.empty());
    store->setBool("soundKey", false);
    EXPECT_FALSE(store->getBool("soundKey", true));
    // The value lives on in memory for this run, but the caller is told that it was not saved.
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(fs::exists(dir_ / "missing-folder"));
}

}  // namespace

namespace {

// The child's exit statuses in the read-only cases below.
constexpr int kChildPassed = 0;
constexpr int kChildFailed = 1;
// Says that the system refused a mount, which is no verdict on the store: the parent skips the
// test for it.
constexpr int kChildCannotMount = 77;

// In a child with a mount namespace of its own: a saved store on a file system of its own, which is
// then made read-only, and the store opened again. The child says by its status whether the open
// said so, the saved value still read and a flush failed.
int readOnlyFileSystemChild(const std::string& folder) {
    // An ordinary user may mount only inside a user namespace of its own, so one is asked for
    // along with the mount namespace; root needs just the latter.
    const bool root = ::geteuid() == 0;
    // Stops at the first refusal. All mounts are made private before the new file system goes on
    // the folder, so that it does not show up in the parent's namespace.
    if (::unshare(CLONE_NEWNS | (root ? 0 : CLONE_NEWUSER)) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", folder.c_str(), "tmpfs", 0, nullptr) != 0) {
        return kChildCannotMount;
    }
    const std::string path = folder + "/settings.db";
    {
        auto store = SqliteStore::open(path);
        store->setInt("marker", 4242);
        if (!store->openReport().ok || !store->flush()) {
            return kChildFailed;
        }
    }
    // The store above is closed by now: the kernel refuses to make a file system read-only while a
    // file on it is open for writing.
    if (::mount("none", folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return kChildCannotMount;
    }
    auto store = SqliteStore::open(path);
    const auto& report = store->openReport();
    const bool said = !report.ok && !report.movedAside &&
                      report.message.find(path + " cannot be written (it is read-only)") != std::string::npos;
    // This cannot reach the file, yet it must read back from memory beside the value saved
    // earlier.
    store->setInt("other", 1);
    const bool kept = store->getInt("marker", 0) == 4242 && store->getInt("other", 0) == 1;
    return said && kept && !store->flush() ? kChildPassed : kChildFailed;
}

// A read-only store once said nothing at open; only a later write failed.
TEST_F(SqliteStoreTest, AReadOnlyStoreSaysSoAtOpenAndStillReads) {
    // The namespace change belongs to the child alone; done in the test process it would affect
    // the tests that follow.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors and the fixture's TearDown, so the child does not delete the folder
    // that the parent still owns.
    if (child == 0) {
        ::_exit(readOnlyFileSystemChild(dir_.string()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that crashed has no exit status to compare, so this must hold before the status is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kChildCannotMount) {
        GTEST_SKIP() << "no mount namespace here for a read-only file system";
    }
    EXPECT_EQ(WEXITSTATUS(status), kChildPassed);
}

// A folder that takes no new file has no room for the journal of a commit. Root writes anywhere,
// so only another user can see this case.
TEST_F(SqliteStoreTest, AStoreInAFolderWithoutRoomForItsJournalSaysSoAtOpen) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    SqliteStore::open(path_)->setInt("marker", 4242);
    // Reading and entering stay allowed. The database file keeps its own rights and can be opened,
    // but no file can be created next to it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    auto store = SqliteStore::open(path_);
    // Given back before the first check, as TearDown could not empty the folder otherwise. The
    // report must therefore come from the open itself, not from a later write.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_FALSE(store->openReport().ok);
    EXPECT_NE(store->openReport().message.find("takes no new file"), std::string::npos)
        << store->openReport().message;
    EXPECT_EQ(store->getInt("marker", 0), 4242);
}

}  // namespace

namespace {

// Rows that another program or a damaged disk left once read as absent without a word.
TEST_F(SqliteStoreTest, RowsOfAnUnknownTypeAreReportedOncePerKey) {
    // Creates the file with its table and one good row, then closes it, so that a plain connection
    // can add rows the store would not write.
    SqliteStore::open(path_)->setInt("good", 7);
    // Five rows have a known type and a value that does not fit it; the last has a type the store
    // does not know. 9999999999 fits SQLite's 64-bit integer but exceeds the largest int,
    // 2147483647.
    const struct {
        const char* key;
        const char* type;
        const char* value;  // an SQL literal
        const char* said;
    } rows[] = {
        {"blobInt", "int", "x'0102'", "holds a blob where an integer belongs"},
        {"textInt", "int", "'12'", "holds a text where an integer belongs"},
        {"realBool", "bool", "1.5", "holds a real number where an integer belongs"},
        {"nullString", "string", "NULL", "holds nothing (NULL) where a text belongs"},
        {"hugeInt", "int", "9999999999", "holds 9999999999, beyond an int"},
        {"floatType", "float", "1", "holds the unknown type 'float'"},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    for (const auto& row : rows) {
        // The value goes in without quotes of its own since it is already a literal; the key and
        // the type are quoted here. The second row ends as VALUES ('textInt', 'int', '12').
        const std::string sql = std::string("INSERT INTO settings VALUES ('") + row.key + "', '" + row.type +
                                "', " + row.value + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    auto store = SqliteStore::open(path_);
    // Starts after the open, so only what the reads and listings below print is counted.
    testing::internal::CaptureStderr();
    // Both passes together ask for each bad key six times and list the entries twice, so a report
    // made at every read would show up more than once.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& row : rows) {
            EXPECT_EQ(store->getInt(row.key, -1), -1) << row.key;
            EXPECT_EQ(store->getBool(row.key, true), true) << row.key;
            EXPECT_EQ(store->getString(row.key, "absent"), "absent") << row.key;
        }
        // The bad rows are left out of the listing as well; only "good" remains.
        EXPECT_EQ(store->entries().size(), 1u);
        EXPECT_EQ(store->getInt("good", 0), 7);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& row : rows) {
        const std::string line =
            "store: " + path_ + ": the saved \"" + row.key + "\" " + row.said + "; it reads as not saved\n";
        std::size_t count = 0;
        for (std::size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 1u) << line << "\nin:\n" << said;
    }
    // One line break for each bad row: nothing was printed beyond the lines counted above.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), static_cast<long>(std::size(rows))) << said;
}

}  // namespace
