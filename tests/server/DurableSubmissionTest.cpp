#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SqliteRankingStore.h"
#include "TestFolder.h"

namespace {

// What a power cut cannot take is what was synced. The log's syncs are counted wherever they are
// made (in SQLite's commit or by the store's writers): this test program's fdatasync counts those
// of the watched file, and can be told to fail them, before the kernel's own.
std::atomic<ino_t> watchedLog{0};
std::atomic<int> logSyncs{0};
std::atomic<bool> failLogSyncs{false};

}  // namespace

extern "C" int fdatasync(int fd) {
    struct stat file {};
    const ino_t watched = watchedLog.load();
    if (watched != 0 && fstat(fd, &file) == 0 && file.st_ino == watched) {
        ++logSyncs;
        if (failLogSyncs) {
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat file {};
    return stat(path.c_str(), &file) == 0 ? file.st_ino : 0;
}

// A file system layer over SQLite's own that counts the writes to every log (the "-wal" file).
std::atomic<int> logWrites{0};
sqlite3_vfs* realVfs = nullptr;

struct CountingFile {
    sqlite3_file base;   // its methods: the counting ones below
    bool isLog = false;  // the "-wal" file
    sqlite3_file* real;  // the real file, in the same allocation, after this one
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<CountingFile*>(file)->real;
}

const sqlite3_io_methods kCountingMethods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), data, amount, at);
    },
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 at) {
        if (reinterpret_cast<CountingFile*>(f)->isLog) {
            ++logWrites;
        }
        return real(f)->pMethods->xWrite(real(f), data, amount, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
        return real(f)->pMethods->xFetch(real(f), at, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* page) {
        return real(f)->pMethods->xUnfetch(real(f), at, page);
    },
};

int openCounting(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counting = reinterpret_cast<CountingFile*>(file);
    counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
    counting->real->pMethods = nullptr;
    const int result = realVfs->xOpen(realVfs, name, counting->real, flags, outFlags);
    counting->isLog = (flags & SQLITE_OPEN_WAL) != 0;
    counting->base.pMethods = counting->real->pMethods ? &kCountingMethods : nullptr;
    return result;
}

// Installed as the default for the test's life, so that the store's connections use it.
class CountingVfs {
public:
    CountingVfs() {
        realVfs = sqlite3_vfs_find(nullptr);
        vfs_ = *realVfs;
        vfs_.zName = "counting";
        vfs_.szOsFile = static_cast<int>(sizeof(CountingFile)) + realVfs->szOsFile;
        vfs_.xOpen = openCounting;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountingVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(realVfs, 1);
    }

private:
    sqlite3_vfs vfs_{};
};

std::vector<RankingSubmission> batchOf(const std::string& prefix, int rows) {
    std::vector<RankingSubmission> batch;
    for (int i = 0; i < rows; ++i) {
        batch.push_back({prefix + "-" + std::to_string(i), "Aki", i % 2, 10 + i, "2026-01-01T00:00:00Z"});
    }
    return batch;
}

// "Answered means kept, even through a power cut": a batch's commit is on the disk before
// submitAll returns (and the server answers only after it returns), at one sync for the whole
// batch, however many submissions it holds; and its log frames reach the file in one write.
TEST(DurableSubmissions, EachBatchIsSyncedOnceBeforeItReturns) {
    const std::string folder = freshTestFolder("durable");
    const std::string path = folder + "/ranking.sqlite";
    {
        CountingVfs counting;
        std::string error;
        auto store = SqliteRankingStore::open(path, &error);
        ASSERT_TRUE(store) << error;
        watchedLog = inodeOf(path + "-wal");
        ASSERT_NE(watchedLog.load(), 0u);
        for (const int rows : {1, 64, 256}) {
            const std::vector<RankingSubmission> batch = batchOf("p" + std::to_string(rows), rows);
            std::vector<RankingOutcome> outcomes;
            const int syncsBefore = logSyncs.load();
            const int writesBefore = logWrites.load();
            ASSERT_TRUE(store->submitAll(batch, &outcomes, &error)) << error;
            EXPECT_EQ(logSyncs.load() - syncsBefore, 1) << "a batch of " << rows;
            EXPECT_EQ(logWrites.load() - writesBefore, 1) << "a batch of " << rows;
        }
        watchedLog = 0;
    }
    std::filesystem::remove_all(folder);
}

// A sync that fails leaves its commits' fate to the disk: none of them is answered as kept, and
// the next batch, once the log syncs again, is.
TEST(DurableSubmissions, ABatchWhoseSyncFailsIsNotAnsweredAsKept) {
    const std::string folder = freshTestFolder("failed_sync");
    const std::string path = folder + "/ranking.sqlite";
    std::string error;
    auto store = SqliteRankingStore::open(path, &error);
    ASSERT_TRUE(store) << error;
    watchedLog = inodeOf(path + "-wal");
    failLogSyncs = true;
    testing::internal::CaptureStderr();
    std::vector<RankingOutcome> outcomes;
    for (const char* prefix : {"lost", "lost again"}) {
        error.clear();
        EXPECT_FALSE(store->submitAll(batchOf(prefix, 8), &outcomes, &error)) << prefix;
        EXPECT_NE(error.find("could not be synced"), std::string::npos) << error;
        ASSERT_EQ(outcomes.size(), 8u);
        for (const RankingOutcome& outcome : outcomes) {
            EXPECT_FALSE(outcome.stored);
        }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    failLogSyncs = false;
    EXPECT_NE(log.find("cannot sync the log"), std::string::npos) << log;
    EXPECT_TRUE(store->submitAll(batchOf("kept", 8), &outcomes, &error)) << error;
    ASSERT_EQ(outcomes.size(), 8u);
    EXPECT_TRUE(outcomes[0].stored);
    watchedLog = 0;
    store.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

int64_t sizeOf(const std::string& path) {
    std::error_code failure;
    const auto size = std::filesystem::file_size(path, failure);
    return failure ? -1 : static_cast<int64_t>(size);
}

// A log prepared full of zeros at open is rewritten by the commits, not grown; and the files as a
// crash would leave them (copied while the store is open) read back every answered row, the zeros
// past the last commit taken for nothing.
TEST(DurableSubmissions, APreparedLogIsRewrittenAndReadsBackAfterACrash) {
    const std::string folder = freshTestFolder("prepared_log");
    const std::string path = folder + "/ranking.sqlite";
    SqliteLogLimits limits;
    limits.preparedPages = 2000;
    const int64_t prepared = 32 + 2000 * (4096 + 24);
    {
        std::string error;
        auto store = SqliteRankingStore::open(path, &error, limits);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(sizeOf(path + "-wal"), prepared);
        for (int batchIndex = 0; batchIndex < 20; ++batchIndex) {
            std::vector<RankingSubmission> batch;
            for (int i = 0; i < 50; ++i) {
                batch.push_back({"p" + std::to_string(batchIndex * 50 + i), "Aki", i % 2, batchIndex * 50 + i,
                                 "2026-01-01T00:00:00Z"});
            }
            std::vector<RankingOutcome> outcomes;
            ASSERT_TRUE(store->submitAll(batch, &outcomes, &error)) << error;
        }
        EXPECT_EQ(sizeOf(path + "-wal"), prepared) << "the commits went past the prepared log";
        for (const char* suffix : {"", "-wal"}) {
            std::filesystem::copy_file(path + suffix, folder + "/crashed.sqlite" + suffix);
        }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/crashed.sqlite").c_str(), &db), SQLITE_OK);
    const auto value = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return text;
    };
    EXPECT_EQ(value("SELECT count(*) FROM ranking"), "1000");
    EXPECT_EQ(value("PRAGMA integrity_check"), "ok");
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

// A disk without room for the prepared log does not keep the store from opening: it says so once,
// gives back the zeros it wrote, and the commits grow the log as before.
TEST(DurableSubmissions, NoRoomForAPreparedLogLeavesTheLogAsItWas) {
    const std::string folder = freshTestFolder("no_room_log");
    const std::string path = folder + "/ranking.sqlite";
    SqliteLogLimits limits;
    limits.preparedPages = 4000;  // some 16 MB, past the limit set below
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    rlimit small = saved;
    small.rlim_cur = 4 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    std::string error;
    auto store = SqliteRankingStore::open(path, &error, limits);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store) << error;
    EXPECT_NE(log.find("cannot prepare the log"), std::string::npos) << log;
    EXPECT_LT(sizeOf(path + "-wal"), 1 << 20) << "the zeros were not given back";
    if (store) {
        int64_t best = 0;
        EXPECT_TRUE(store->submit({"p1", "Aki", 0, 10, "2026-01-01T00:00:00Z"}, &best, &error)) << error;
    }
    store.reset();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
