#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "RankingStore.h"

// An entry's place on a board's order: score, then date, then player.
struct BoardPlace {
    int64_t score = 0;
    std::string date;
    std::string player;
};

// When the log is copied back into the file and started again, in log pages (4 KiB). A copy
// that never holds up the writer (the checkpointer's) never catches up with the log's end
// under a steady stream of commits, and the log would grow without end; so past restartPages,
// once the checkpointer has copied all but restartSlackPages, the writer after its next
// commit copies the rest and starts the log again. That restart syncs the log and the file
// and holds up the writer for it (6 ms on average, up to 18 ms, on this project's machines):
// at 32 MiB it came ten times a second under a flood of fresh players and was the writer's
// p99; at 256 MiB it comes about once a second. The log's file keeps its largest size.
struct SqliteLogLimits {
    int checkpointPages = 1000;       // the checkpointer copies after this many new pages
    int restartPages = 65536;         // 256 MiB
    int restartSlackPages = 300;      // left for the writer to copy at a restart, at most
    int writerRestartPages = 131072;  // a checkpointer this far behind is stopped, and the
                                      // writer copies and restarts
    // The log's file written full of zeros up to this many pages when the store opens (0: none),
    // so that the commits rewrite it rather than make it grow: the sync of a file that grew
    // writes its size too (an inode write on ext4), twice the work of a rewrite. The stand-alone
    // server prepares restartPages (some 270 MB); an embedded board, which takes few writes,
    // prepares nothing.
    int preparedPages = 0;
};

// The boards in one SQLite file in WAL mode. Two connections, each behind its own lock: one writes
// the submissions, one reads the boards, so that a read never waits for a write in progress (nor
// for another process's). An in-memory database has only the one connection.
// The log is copied back into the file (checkpointed) by a thread of its own on a third
// connection, so that the writer does not wait for that copy and its syncs; the writer only
// copies the last few pages when the log is started again from its beginning.
// Each heroine's board (her best RankingStore::kLongestTop) is a table of its own, written in the
// submissions' transactions only when a row is on it or reaches it; the reads come from it alone.
// A file's commits are durable before submitAll returns, synced by the writers themselves rather
// than inside SQLite's commit: the commit only writes its log frames (CoalescingLogVfs) and lets
// the connection go, and the writer then waits for one fdatasync of the log that covers its
// commit, made by the first writer to need one for every commit made so far. So one batch is
// written while the other's sync runs. A reader may see a commit a moment before it is durable;
// no writer answers for it before.
class SqliteRankingStore : public RankingStore {
public:
    // Creates the file and its tables when missing, and brings a file of the first layout (no
    // board) up to this one. Null with a message in *error.

    static std::unique_ptr<SqliteRankingStore> open(const std::string& path, std::string* error,
                                                    const SqliteLogLimits& limits = SqliteLogLimits());
    ~SqliteRankingStore() override;

    bool submitAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                   std::string* error) override;
    bool submitInTurn(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                      std::string* error, const std::function<void()>& written) override;
    bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) override;
    // A file's writers: while one waits for its commit's sync, the other writes the next batch.
    // More of them made smaller batches, whose commits' own work then held the syncs back.
    int writers() const override { return logFd_ >= 0 ? kFileWriters : 1; }

private:
    static constexpr int kFileWriters = 2;

    SqliteRankingStore(sqlite3* db, const SqliteLogLimits& limits) : db_(db), limits_(limits) {}
    bool prepare();
    // Notes which file the path names now, to be checked at every write.
    bool rememberFile(const std::string& path);
    // False, with *error and a log line the first time, when the path no longer names the file
    // the store opened (deleted, or another moved over it): writes to the old one would be
    // answered and then lost at the next start. Under mutex_.
    bool stillTheFile(std::string* error);
    bool setUpLayout(const std::string& path, std::string* error);
    bool openReader(const std::string& path);
    bool startCheckpointer(const std::string& path);
    // Writes zeros past the log's end up to limits_.preparedPages; where there is no room for
    // them, says so and leaves the log as it was. False, with *error, when the database cannot
    // take its write lock.
    bool prepareLog(std::string* error);
    void checkpointLoop();
    // Opens the log for the writers' own syncs (logFd_), its folder entry synced once.
    bool openLogForSyncs(std::string* error);
    // Returns once commit number `commit` and every one before it is on the disk: the first
    // writer to wait syncs the log for all the commits made so far, the others wait for it and
    // are done when it covered theirs. False, with *error, when the sync that covered it failed.
    bool waitDurable(uint64_t commit, std::string* error);
    // The writing part of submitAll, under mutex_: *commit is the number of the last commit
    // that its answers depend on.
    bool writeAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                  std::string* error, uint64_t* commit);
    // sqlite3_wal_hook: after each commit of the writing connection, with the log's pages.
    static int walCommitted(void* store, sqlite3* db, const char* name, int pages);
    // One row inside the open transaction; false when it failed. *bestDate: when the best was set;
    // *changed: false when the row was already as the submission leaves it (nothing written).
    bool upsert(const RankingSubmission& submission, int64_t* best, std::string* bestDate, bool* changed);
    // Puts a stored row's best on its heroine's board when it belongs there (and takes off the
    // entry it pushes down); false, with *error, when the board could not be written.
    bool placeOnBoard(const RankingSubmission& submission, int64_t best, const std::string& bestDate,
                      std::string* error);
    // The board's length and last place, as this transaction left it so far.
    struct BoardEdge {
        bool known = false;  // read from the file in this transaction
        int64_t length = 0;
        BoardPlace last;  // when the board is full
    };
    bool readEdge(int chara, BoardEdge* edge);

    std::mutex mutex_;           // the writing connection
    std::mutex readMutex_;       // the reading one, when it is another
    sqlite3* db_;                // owned
    sqlite3* readDb_ = nullptr;  // owned; null: db_ reads too
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    sqlite3_stmt* top_ = nullptr;  // on the reading connection
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* boardHas_ = nullptr;
    sqlite3_stmt* boardPut_ = nullptr;
    sqlite3_stmt* boardCount_ = nullptr;
    sqlite3_stmt* boardAt_ = nullptr;
    sqlite3_stmt* boardDropAt_ = nullptr;
    BoardEdge edges_[2];     // by heroine
    int edgesVersion_ = -1;  // the file's data_version when edges_ was last right

    // The file's identity at open; none for an in-memory database.
    std::string path_;
    bool hasFile_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool fileGone_ = false;  // said so in the log already

    // The checkpointer; absent for an in-memory database.
    const SqliteLogLimits limits_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointWanted_ = false;
    bool restartWanted_ = false;  // the log is copied: the writer may start it again
    int copiedPages_ = 0;         // of the log, at the last checkpoint
    bool stopping_ = false;
    sqlite3* checkpointDb_ = nullptr;  // owned, used by that thread alone
    int fileFd_ = -1;                  // the database file, for that thread's syncs
    std::thread checkpointer_;

    // The commits' syncs, made by the writers rather than inside the commit (which holds the
    // connection meanwhile); -1: each commit syncs itself (in-memory, or no layer).
    // SQLite keeps its log open while the store is, so this names the same file all along.
    int logFd_ = -1;
    std::mutex syncMutex_;
    std::condition_variable synced_;
    uint64_t committed_ = 0;  // commits made, numbered from 1
    uint64_t durable_ = 0;    // of those, the last known on the disk
    bool syncing_ = false;    // a writer is in fdatasync
    // The last syncs that failed, as the commits they covered (after, through]: those commits'
    // fate is unknown, so they are not answered as kept. A waiting commit is covered by one of
    // the two syncs after it was made (one may have begun before it), and at most kFileWriters
    // commits wait: the last few failures are all a waiter can need.
    struct FailedSync {
        uint64_t after = 0;
        uint64_t through = 0;
    };
    FailedSync failedSyncs_[4 * kFileWriters];
    size_t nextFailedSync_ = 0;
};
