// The disk's own limits, beside which the ranking server's durable submissions are measured: a
// bare fdatasync loop, and bare SQLite loops committing N fresh rows at a time with the server's
// settings (WAL, synchronous=FULL) and its ranking table. Each loop runs for a fixed time in the
// folder given, which must be on the disk the server's file is on, and prints one line.
//
//   commit_loops FOLDER [SECONDS] [ROWS_PER_COMMIT...]      (default 3 s, rows 1 and 64)
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double perSecond = 0;  // syncs or commits
    double p50Ms = 0;
    double p99Ms = 0;
    double worstMs = 0;
};

// `times` in seconds, one per sync or commit.
Figures figures(std::vector<double> times, double seconds) {
    Figures result;
    if (times.empty()) {
        return result;
    }
    std::sort(times.begin(), times.end());
    result.perSecond = static_cast<double>(times.size()) / seconds;
    result.p50Ms = times[times.size() / 2] * 1e3;
    result.p99Ms = times[times.size() * 99 / 100] * 1e3;
    result.worstMs = times.back() * 1e3;
    return result;
}

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One 4 KiB page rewritten and synced at a time, in a file that does not grow (as a log that has
// reached its size), then the same appending (as a fresh log, whose every sync also commits the
// file system's journal for the new size).
bool fdatasyncLoop(const std::string& folder, double seconds, bool append) {
    const std::string path = folder + "/fdatasync.bin";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror("commit_loops: open");
        return false;
    }
    std::vector<char> page(4096, 'x');
    constexpr int kPages = 64;
    if (!append) {
        for (int i = 0; i < kPages; ++i) {
            if (write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size())) {
                std::perror("commit_loops: write");
                close(fd);
                return false;
            }
        }
        fdatasync(fd);
    }
    std::vector<double> times;
    const Clock::time_point start = Clock::now();
    for (long i = 0; since(start) < seconds; ++i) {
        const off_t at = static_cast<off_t>(append ? i : i % kPages) * static_cast<off_t>(page.size());
        if (pwrite(fd, page.data(), page.size(), at) != static_cast<ssize_t>(page.size())) {
            std::perror("commit_loops: pwrite");
            close(fd);
            return false;
        }
        const Clock::time_point synced = Clock::now();
        fdatasync(fd);
        times.push_back(since(synced));
    }
    const Figures f = figures(times, since(start));
    std::printf("%-40s %10.0f syncs/s %10s        p50 %6.2f ms  p99 %6.2f ms  worst %7.2f ms\n",
                append ? "bare fdatasync, 4 KiB appended" : "bare fdatasync, 4 KiB rewritten", f.perSecond,
                "", f.p50Ms, f.p99Ms, f.worstMs);
    close(fd);
    std::filesystem::remove(path);
    return true;
}

bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "commit_loops: %s: %s\n", sql, message ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Fresh players' rows, `rowsPerCommit` to a transaction, each commit synced (synchronous=FULL).
bool sqliteLoop(const std::string& folder, double seconds, int rowsPerCommit) {
    const std::string path = folder + "/loop.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "commit_loops: cannot open %s\n", path.c_str());
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    bool ok =
        exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=FULL") &&
        exec(db,
             "CREATE TABLE ranking (player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
             " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara))") &&
        sqlite3_prepare_v2(db, "INSERT INTO ranking VALUES (?1, ?2, 'bench', ?3, '2027-01-01T00:00:00Z')", -1,
                           &insert, nullptr) == SQLITE_OK;
    std::vector<double> times;
    long rows = 0;
    const Clock::time_point start = Clock::now();
    while (ok && since(start) < seconds) {
        const Clock::time_point began = Clock::now();
        ok = exec(db, "BEGIN");
        for (int i = 0; ok && i < rowsPerCommit; ++i, ++rows) {
            const std::string player = "loop-" + std::to_string(rows);
            sqlite3_bind_text(insert, 1, player.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, static_cast<int>(rows % 2));
            sqlite3_bind_int64(insert, 3, (rows * 7919) % 100000);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        ok = ok && exec(db, "COMMIT");
        times.push_back(since(began));
    }
    const double elapsed = since(start);
    // What the loop claims, counted in the file.
    long stored = -1;
    sqlite3_stmt* count = nullptr;
    if (ok && sqlite3_prepare_v2(db, "SELECT count(*) FROM ranking", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        stored = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix);
    }
    if (!ok || stored != rows) {
        std::fprintf(stderr, "commit_loops: the loop of %d rows a commit failed (%ld rows, %ld stored)\n",
                     rowsPerCommit, rows, stored);
        return false;
    }
    const Figures f = figures(times, elapsed);
    const std::string name = "bare SQLite FULL, " + std::to_string(rowsPerCommit) + " rows a commit";
    std::printf("%-40s %10.0f commits/s %10.0f rows/s  p50 %6.2f ms  p99 %6.2f ms  worst %7.2f ms\n",
                name.c_str(), f.perSecond, static_cast<double>(stored) / elapsed, f.p50Ms, f.p99Ms,
                f.worstMs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: commit_loops FOLDER [SECONDS] [ROWS_PER_COMMIT...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    std::vector<int> rowCounts;
    for (int i = 3; i < argc; ++i) {
        rowCounts.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (rowCounts.empty()) {
        rowCounts = {1, 64};
    }
    bool ok = fdatasyncLoop(folder, seconds, false) && fdatasyncLoop(folder, seconds, true);
    for (const int rows : rowCounts) {
        ok = ok && sqliteLoop(folder, seconds, rows);
    }
    return ok ? 0 : 1;
}
