#pragma once

#include <sqlite3.h>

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

// The boards in one SQLite file in WAL mode. Two connections, each behind its own lock: one writes
// the submissions, one reads the boards, so that a read never waits for a write in progress (nor
// for another process's). An in-memory database has only the one connection.
// The log is copied back into the file (checkpointed) by a thread of its own on a third
// connection, so that the writer does not wait for that copy and its syncs; the writer only
// copies the last few pages when the log is started again from its beginning.
// Each heroine's board (her best RankingStore::kLongestTop) is a table of its own, written in the
// submissions' transactions only when a row is on it or reaches it; the reads come from it alone.
class SqliteRankingStore : public RankingStore {
public:
    // Creates the file and its tables when missing, and brings a file of the first layout (no
    // board) up to this one. Null with a message in *error.
    static std::unique_ptr<SqliteRankingStore> open(const std::string& path, std::string* error);
    ~SqliteRankingStore() override;

    bool submitAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                   std::string* error) override;
    bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) override;

private:
    explicit SqliteRankingStore(sqlite3* db) : db_(db) {}
    bool prepare();
    bool setUpLayout(const std::string& path, std::string* error);
    bool openReader(const std::string& path);
    bool startCheckpointer(const std::string& path);
    void checkpointLoop();
    // sqlite3_wal_hook: after each commit of the writing connection, with the log's pages.
    static int walCommitted(void* store, sqlite3* db, const char* name, int pages);
    // One row inside the open transaction; false when it failed. *bestDate: when the best was set.
    bool upsert(const RankingSubmission& submission, int64_t* best, std::string* bestDate);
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

    // The checkpointer; absent for an in-memory database.
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointWanted_ = false;
    bool restartWanted_ = false;  // the log is copied: the writer may start it again
    int copiedPages_ = 0;         // of the log, at the last checkpoint
    bool stopping_ = false;
    sqlite3* checkpointDb_ = nullptr;  // owned, used by that thread alone
    std::thread checkpointer_;
};
