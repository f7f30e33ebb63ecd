#include "SqliteRankingStore.h"

#include <pthread.h>

namespace {

// Each player's best per heroine is a row of the ranking; the board holds each heroine's best
// RankingStore::kLongestTop of them, kept in the same transactions. So a submission that does not
// reach the board writes the ranking's pages alone: an index ordering every row by score (the
// first layout) had each fresh player dirty a page of it at random, and its pages were most of
// what every commit wrote to the log.
constexpr int kLayout = 1;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ranking ("
    " player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara));"
    "CREATE TABLE IF NOT EXISTS board ("
    " chara INTEGER NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (chara, player)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS board_order ON board (chara, score DESC, date, player);";

// The board's order: the better score first, at equal scores the earlier date, then the player.
const std::string kOrder = "ORDER BY score DESC, date, player";

// A file of the first layout (or a new one) gets its board from the whole ranking, once.
const std::string kUpgrade =
    "DELETE FROM board;"
    "INSERT INTO board (chara, player, name, score, date)"
    " SELECT chara, player, name, score, date FROM (SELECT *, row_number() OVER"
    " (PARTITION BY chara " +
    kOrder + ") AS place FROM ranking) WHERE place <= " + std::to_string(RankingStore::kLongestTop) +
    ";"
    "DROP INDEX IF EXISTS ranking_best;"
    "PRAGMA user_version = " +
    std::to_string(kLayout) + ";";

// A row is read, then written by hand: an upsert's RETURNING gathers its one row in a temporary
// table opened and closed at every submission, which cost the writer a sixth of its time.
constexpr const char* kFind = "SELECT name, score, date FROM ranking WHERE player = ?1 AND chara = ?2";
constexpr const char* kInsert =
    "INSERT INTO ranking (player, chara, name, score, date) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kUpdate =
    "UPDATE ranking SET name = ?3, score = ?4, date = ?5 WHERE player = ?1 AND chara = ?2";
const std::string kTop =
    "SELECT name, score, date, player FROM board WHERE chara = ?1 " + kOrder + " LIMIT ?2";
constexpr const char* kBoardHas = "SELECT 1 FROM board WHERE chara = ?1 AND player = ?2";
constexpr const char* kBoardPut =
    "INSERT INTO board (chara, player, name, score, date) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (chara, player) DO UPDATE SET name = excluded.name, score = excluded.score,"
    " date = excluded.date";
constexpr const char* kBoardCount = "SELECT count(*) FROM board WHERE chara = ?1";
// ?2: a place counted from 0.
const std::string kBoardAt =
    "SELECT score, date, player FROM board WHERE chara = ?1 " + kOrder + " LIMIT 1 OFFSET ?2";
const std::string kBoardDropAt =
    "DELETE FROM board WHERE chara = ?1 AND player = (SELECT player FROM board"
    " WHERE chara = ?1 " +
    kOrder + " LIMIT 1 OFFSET ?2)";

// Whether a best of (score, date) of `player` stands below `last` on the board's order.
bool below(int64_t score, const std::string& date, const std::string& player, const BoardPlace& last) {
    if (score != last.score) {
        return score < last.score;
    }
    if (date != last.date) {
        return date > last.date;
    }
    return player > last.player;
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The strings outlive the statement's step: SQLite need not copy them.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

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

std::unique_ptr<SqliteRankingStore> SqliteRankingStore::open(const std::string& path, std::string* error,
                                                             const SqliteLogLimits& limits) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        *error =
            "cannot open the ranking database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteRankingStore> store(new SqliteRankingStore(db, limits));
    // WAL: readers never wait for the writer. NORMAL: a commit is in the log before the answer
    // goes out, so a killed server keeps it; only a power cut can take the last commits.
    // busy_timeout: several servers may share one file.
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL") ||
        !exec(db, "PRAGMA busy_timeout=5000")) {
        *error = message(db, "cannot set up the ranking database " + path);
        return nullptr;
    }
    if (!store->setUpLayout(path, error)) {
        return nullptr;
    }
    if (!store->prepare()) {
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

bool SqliteRankingStore::setUpLayout(const std::string& path, std::string* error) {
    // In one transaction, so that servers starting together on one file upgrade it once.
    if (!exec(db_, "BEGIN IMMEDIATE")) {
        *error = message(db_, "cannot set up the ranking database " + path);
        return false;
    }
    sqlite3_stmt* version = nullptr;
    int layout = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW) {
        layout = sqlite3_column_int(version, 0);
    }
    sqlite3_finalize(version);
    bool ok = layout >= 0 && layout <= kLayout;
    if (!ok) {
        *error = layout < 0 ? message(db_, "cannot read the ranking database " + path)
                            : "the ranking database " + path + " has layout " + std::to_string(layout) +
                                  ", written by a newer zelvoria-server; this one knows layouts up to " +
                                  std::to_string(kLayout);
    } else {
        ok = exec(db_, kSchema) && (layout == kLayout || exec(db_, kUpgrade.c_str())) && exec(db_, "COMMIT");
        if (!ok) {
            *error = message(db_, "cannot set up the ranking database " + path);
        }
    }
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        exec(db_, "ROLLBACK");
    }
    return ok;
}

bool SqliteRankingStore::openReader(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &readDb_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(readDb_, 5000);
    sqlite3_finalize(top_);
    top_ = nullptr;
    return sqlite3_prepare_v2(readDb_, kTop.c_str(), -1, &top_, nullptr) == SQLITE_OK;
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
    checkpointer_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "ranking-ckpt");
        checkpointLoop();
    });
    return true;
}

int SqliteRankingStore::walCommitted(void* store, sqlite3* db, const char* name, int pages) {
    auto* self = static_cast<SqliteRankingStore*>(store);
    std::unique_lock<std::mutex> lock(self->checkpointMutex_);
    if (self->restartWanted_ || pages >= self->limits_.writerRestartPages) {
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
    } else if (pages - self->copiedPages_ >= self->limits_.checkpointPages) {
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
        if (result == SQLITE_OK && logPages >= limits_.restartPages &&
            logPages - copied <= limits_.restartSlackPages) {
            restartWanted_ = true;
        }
    }
}

bool SqliteRankingStore::prepare() {
    const auto prepared = [this](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) == SQLITE_OK;
    };
    return prepared(kFind, &find_) && prepared(kInsert, &insert_) && prepared(kUpdate, &update_) &&
           prepared("PRAGMA data_version", &dataVersion_) && prepared(kTop.c_str(), &top_) &&
           prepared("BEGIN IMMEDIATE", &begin_) && prepared("COMMIT", &commit_) &&
           prepared(kBoardHas, &boardHas_) && prepared(kBoardPut, &boardPut_) &&
           prepared(kBoardCount, &boardCount_) && prepared(kBoardAt.c_str(), &boardAt_) &&
           prepared(kBoardDropAt.c_str(), &boardDropAt_);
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
    for (sqlite3_stmt* statement : {find_, insert_, update_, dataVersion_, begin_, commit_, top_, boardHas_,
                                    boardPut_, boardCount_, boardAt_, boardDropAt_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(readDb_);
    sqlite3_close(db_);
}

bool SqliteRankingStore::upsert(const RankingSubmission& submission, int64_t* best, std::string* bestDate,
                                bool* changed) {
    // No savepoint of its own: SQLite undoes a failed statement alone (a trigger's RAISE(ABORT),
    // a constraint) and keeps the transaction, while a savepoint per row allocates and frees a
    // sub-journal every row (a third of the writer's time in a profile, mostly glibc giving the
    // memory back to the kernel).
    sqlite3_reset(find_);
    bindText(find_, 1, submission.player);
    sqlite3_bind_int(find_, 2, submission.chara);
    const int found = sqlite3_step(find_);
    if (found != SQLITE_ROW && found != SQLITE_DONE) {
        sqlite3_reset(find_);
        return false;
    }
    // The name always follows the latest submission; score and date only a better one.
    sqlite3_stmt* write = insert_;
    *changed = false;
    *best = submission.score;
    *bestDate = submission.date;
    if (found == SQLITE_ROW) {
        const int64_t stored = sqlite3_column_int64(find_, 1);
        if (stored >= submission.score) {
            *best = stored;
            *bestDate = columnText(find_, 2);
            if (columnText(find_, 0) == submission.name) {
                sqlite3_reset(find_);
                return true;  // nothing changes: no page is written
            }
        }
        write = update_;
    }
    sqlite3_reset(find_);
    *changed = true;
    sqlite3_reset(write);
    bindText(write, 1, submission.player);
    sqlite3_bind_int(write, 2, submission.chara);
    bindText(write, 3, submission.name);
    sqlite3_bind_int64(write, 4, *best);
    bindText(write, 5, *bestDate);
    return step(write);
}

bool SqliteRankingStore::readEdge(int chara, BoardEdge* edge) {
    sqlite3_reset(boardCount_);
    sqlite3_bind_int(boardCount_, 1, chara);
    const bool counted = sqlite3_step(boardCount_) == SQLITE_ROW;
    edge->length = counted ? sqlite3_column_int64(boardCount_, 0) : 0;
    sqlite3_reset(boardCount_);
    if (!counted) {
        return false;
    }
    if (edge->length >= kLongestTop) {
        sqlite3_reset(boardAt_);
        sqlite3_bind_int(boardAt_, 1, chara);
        sqlite3_bind_int(boardAt_, 2, kLongestTop - 1);
        if (sqlite3_step(boardAt_) != SQLITE_ROW) {
            sqlite3_reset(boardAt_);
            return false;
        }
        edge->last.score = sqlite3_column_int64(boardAt_, 0);
        edge->last.date = columnText(boardAt_, 1);
        edge->last.player = columnText(boardAt_, 2);
        sqlite3_reset(boardAt_);
    }
    edge->known = true;
    return true;
}

bool SqliteRankingStore::placeOnBoard(const RankingSubmission& submission, int64_t best,
                                      const std::string& bestDate, std::string* error) {
    BoardEdge& edge = edges_[submission.chara];
    if (!edge.known && !readEdge(submission.chara, &edge)) {
        *error = message(db_, "cannot read the board");
        return false;
    }
    const bool full = edge.length >= kLongestTop;
    if (full && below(best, bestDate, submission.player, edge.last)) {
        return true;  // neither on the board nor reaching it: nothing of the board changes
    }
    // On the board already (its name and perhaps its best change) or reaching it.
    sqlite3_reset(boardHas_);
    sqlite3_bind_int(boardHas_, 1, submission.chara);
    bindText(boardHas_, 2, submission.player);
    const int has = sqlite3_step(boardHas_);
    sqlite3_reset(boardHas_);
    sqlite3_reset(boardPut_);
    sqlite3_bind_int(boardPut_, 1, submission.chara);
    bindText(boardPut_, 2, submission.player);
    bindText(boardPut_, 3, submission.name);
    sqlite3_bind_int64(boardPut_, 4, best);
    bindText(boardPut_, 5, bestDate);
    bool ok = (has == SQLITE_ROW || has == SQLITE_DONE) && step(boardPut_);
    if (ok && has == SQLITE_DONE) {
        ++edge.length;
        if (full) {  // the one pushed past the last place leaves
            sqlite3_reset(boardDropAt_);
            sqlite3_bind_int(boardDropAt_, 1, submission.chara);
            sqlite3_bind_int(boardDropAt_, 2, kLongestTop);
            ok = step(boardDropAt_);
            edge.length -= ok ? sqlite3_changes(db_) : 0;
        }
    }
    if (ok && edge.length >= kLongestTop) {
        ok = readEdge(submission.chara, &edge);
    }
    if (!ok) {
        *error = message(db_, "cannot write the board");
    }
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
    // What this connection knows of the boards' last places holds while no other connection (a
    // server sharing the file) has committed since its own last commit.
    const int version = sqlite3_step(dataVersion_) == SQLITE_ROW ? sqlite3_column_int(dataVersion_, 0) : -1;
    sqlite3_reset(dataVersion_);
    if (version < 0 || version != edgesVersion_) {
        edges_[0].known = edges_[1].known = false;
    }
    const auto fail = [&](const std::string& why) {
        edges_[0].known = edges_[1].known = false;
        *error = why;
        if (sqlite3_get_autocommit(db_) == 0) {
            exec(db_, "ROLLBACK");
        }
        outcomes->assign(batch.size(), RankingOutcome{});
        return false;
    };
    std::string bestDate;
    for (size_t i = 0; i < batch.size(); ++i) {
        RankingOutcome& outcome = (*outcomes)[i];
        bool changed = false;
        outcome.stored = upsert(batch[i], &outcome.best, &bestDate, &changed);
        // Some failures (a full disk, a trigger's RAISE(ROLLBACK)) end the whole transaction.
        if (!outcome.stored && sqlite3_get_autocommit(db_) != 0) {
            return fail(message(db_, "the submissions' transaction was rolled back"));
        }
        // A row whose board could not follow would stand in the ranking and be missing from the
        // board: the whole batch goes instead.
        std::string boardError;
        if (changed && outcome.stored && !placeOnBoard(batch[i], outcome.best, bestDate, &boardError)) {
            return fail(boardError);
        }
    }
    if (!step(commit_)) {
        return fail(message(db_, "cannot commit the submissions"));
    }
    edgesVersion_ = version;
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
        entry.player = columnText(top_, 3);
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
