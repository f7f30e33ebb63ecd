#include "SqliteRankingStore.h"

namespace {

// Log pages (4 KiB) after which the checkpointer copies the log into the file, as SQLite's own
// default does on the writer. Under a steady stream of commits a copy that never holds up the
// writer never catches up with the log's end either, and the log would grow without end: past
// kRestartPages (32 MiB), once the checkpointer has copied it all, the writer after its next
// commit copies the little that is left and starts the log again.
constexpr int kCheckpointPages = 1000;
constexpr int kRestartPages = 8192;
constexpr int kRestartSlackPages = 300;  // left for the writer to copy at a restart, at most
// A checkpointer this far behind (128 MiB of log) is stopped and the writer copies and restarts.
constexpr int kWriterRestartPages = 32768;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ranking ("
    " player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara));"
    "CREATE INDEX IF NOT EXISTS ranking_best ON ranking (chara, score DESC, date);";

// The name always follows the latest submission; score and date only a better one.
constexpr const char* kUpsert =
    "INSERT INTO ranking (player, chara, name, score, date) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (player, chara) DO UPDATE SET name = excluded.name,"
    " date = CASE WHEN excluded.score > score THEN excluded.date ELSE date END,"
    " score = MAX(score, excluded.score) RETURNING score";
constexpr const char* kTop =
    "SELECT name, score, date FROM ranking WHERE chara = ?1 ORDER BY score DESC, date ASC LIMIT ?2";

// Runs a prepared statement that returns no rows; false on failure.
bool step(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
}

std::string message(sqlite3* db, const std::string& what) {
    return what + ": " + sqlite3_errmsg(db);
}

// Runs a statement that returns no rows; false on failure.
bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::unique_ptr<SqliteRankingStore> SqliteRankingStore::open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        *error =
            "cannot open the ranking database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteRankingStore> store(new SqliteRankingStore(db));
    // WAL: readers never wait for the writer. NORMAL: a commit is in the log before the answer
    // goes out, so a killed server keeps it; only a power cut can take the last commits.
    // busy_timeout: several servers may share one file.
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL") ||
        !exec(db, "PRAGMA busy_timeout=5000") || !exec(db, kSchema) || !store->prepare()) {
        *error = message(db, "cannot set up the ranking database " + path);
        return nullptr;
    }
    if (path != ":memory:" && !path.empty() && !store->openReader(path)) {
        *error = "cannot open the ranking database " + path + " for reading";
        return nullptr;
    }
    if (path != ":memory:" && !path.empty() && !store->startCheckpointer(path)) {
        *error = "cannot open the ranking database " + path + " for its checkpoints";
        return nullptr;
    }
    return store;
}

bool SqliteRankingStore::openReader(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &readDb_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(readDb_, 5000);
    sqlite3_finalize(top_);
    top_ = nullptr;
    return sqlite3_prepare_v2(readDb_, kTop, -1, &top_, nullptr) == SQLITE_OK;
}

bool SqliteRankingStore::startCheckpointer(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(checkpointDb_, 5000);
    // A connection finds the file in WAL mode only once it has read it; until then a checkpoint
    // on it does nothing.
    if (!exec(checkpointDb_, "PRAGMA journal_mode=WAL")) {
        return false;
    }
    // The writer's automatic checkpoint goes; the hook hands the work to the thread instead.
    sqlite3_wal_autocheckpoint(db_, 0);
    sqlite3_wal_hook(db_, walCommitted, this);
    checkpointer_ = std::thread([this] { checkpointLoop(); });
    return true;
}

int SqliteRankingStore::walCommitted(void* store, sqlite3* db, const char* name, int pages) {
    auto* self = static_cast<SqliteRankingStore*>(store);
    std::unique_lock<std::mutex> lock(self->checkpointMutex_);
    if (self->restartWanted_ || pages >= kWriterRestartPages) {
        // The checkpointer has copied all but the last commits' pages and waits (or has fallen far
        // behind: then it starts no other copy from now on): copy the rest and start the log
        // again, without waiting for readers. Busy (the checkpointer still copying, a reader on
        // the log): what could be copied is, and the restart is tried after the next commit.
        self->restartWanted_ = true;
        lock.unlock();
        sqlite3_busy_timeout(db, 0);
        const int result = sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        sqlite3_busy_timeout(db, 5000);
        lock.lock();
        if (result == SQLITE_OK) {
            self->restartWanted_ = false;
            self->copiedPages_ = 0;
        }
    } else if (pages - self->copiedPages_ >= kCheckpointPages) {
        self->checkpointWanted_ = true;
    }
    lock.unlock();
    self->checkpointWake_.notify_one();
    return SQLITE_OK;
}

void SqliteRankingStore::checkpointLoop() {
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    for (;;) {
        // Never while the writer restarts the log: two checkpoints at once would both fail.
        checkpointWake_.wait(lock, [this] { return stopping_ || (checkpointWanted_ && !restartWanted_); });
        if (stopping_) {
            return;
        }
        checkpointWanted_ = false;
        lock.unlock();
        // PASSIVE: copies what no reader still needs and never holds up the writer; a busy or
        // failed checkpoint is tried again after the next commits.
        int logPages = 0;
        int copied = 0;
        const int result =
            sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
        lock.lock();
        copiedPages_ = result == SQLITE_OK ? copied : copiedPages_;
        if (result == SQLITE_OK && logPages >= kRestartPages && logPages - copied <= kRestartSlackPages) {
            restartWanted_ = true;
        }
    }
}

bool SqliteRankingStore::prepare() {
    return sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, kTop, -1, &top_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) == SQLITE_OK;
}

SqliteRankingStore::~SqliteRankingStore() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(checkpointMutex_);
            stopping_ = true;
        }
        checkpointWake_.notify_one();
        checkpointer_.join();
    }
    sqlite3_close(checkpointDb_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_finalize(top_);
    sqlite3_close(readDb_);
    sqlite3_close(db_);
}

bool SqliteRankingStore::upsert(const RankingSubmission& submission, int64_t* best) {
    // No savepoint of its own: SQLite undoes a failed statement alone (a trigger's RAISE(ABORT),
    // a constraint) and keeps the transaction, while a savepoint per row allocates and frees a
    // sub-journal every row (a third of the writer's time in a profile, mostly glibc giving the
    // memory back to the kernel).
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, submission.player.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, submission.chara);
    sqlite3_bind_text(upsert_, 3, submission.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert_, 4, submission.score);
    sqlite3_bind_text(upsert_, 5, submission.date.c_str(), -1, SQLITE_TRANSIENT);
    bool ok = sqlite3_step(upsert_) == SQLITE_ROW;
    if (ok) {
        *best = sqlite3_column_int64(upsert_, 0);
        ok = sqlite3_step(upsert_) == SQLITE_DONE;
    }
    sqlite3_reset(upsert_);
    return ok;
}

bool SqliteRankingStore::submitAll(const std::vector<RankingSubmission>& batch,
                                   std::vector<RankingOutcome>* outcomes, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    outcomes->assign(batch.size(), RankingOutcome{});
    if (!step(begin_)) {
        *error = message(db_, "cannot begin the submissions");
        return false;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        RankingOutcome& outcome = (*outcomes)[i];
        outcome.stored = upsert(batch[i], &outcome.best);
        // Some failures (a full disk, a trigger's RAISE(ROLLBACK)) end the whole transaction.
        if (!outcome.stored && sqlite3_get_autocommit(db_) != 0) {
            *error = message(db_, "the submissions' transaction was rolled back");
            outcomes->assign(batch.size(), RankingOutcome{});
            return false;
        }
    }
    if (!step(commit_)) {
        *error = message(db_, "cannot commit the submissions");
        if (sqlite3_get_autocommit(db_) == 0) {
            exec(db_, "ROLLBACK");
        }
        outcomes->assign(batch.size(), RankingOutcome{});
        return false;
    }
    return true;
}

bool SqliteRankingStore::top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) {
    std::lock_guard<std::mutex> lock(readDb_ != nullptr ? readMutex_ : mutex_);
    sqlite3* db = readDb_ != nullptr ? readDb_ : db_;
    entries->clear();
    sqlite3_reset(top_);
    sqlite3_bind_int(top_, 1, chara);
    sqlite3_bind_int(top_, 2, limit);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(top_)) == SQLITE_ROW) {
        RankingEntry entry;
        entry.name = reinterpret_cast<const char*>(sqlite3_column_text(top_, 0));
        entry.score = sqlite3_column_int64(top_, 1);
        entry.date = reinterpret_cast<const char*>(sqlite3_column_text(top_, 2));
        const bool tie = !entries->empty() && entries->back().score == entry.score;
        entry.rank = tie ? entries->back().rank : static_cast<int>(entries->size()) + 1;
        entries->push_back(std::move(entry));
    }
    sqlite3_reset(top_);
    if (step != SQLITE_DONE) {
        *error = message(db, "cannot read the board");
        return false;
    }
    return true;
}
