#include "SqliteRankingStore.h"

#include "CoalescingLogVfs.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Each player's best per heroine is a row of the ranking; the board holds each heroine's best
// RankingStore::kLongestTop of them, kept in the same transactions. So a submission that does not
// reach the board writes the ranking's pages alone: an index ordering every row by score (the
// first layout) had each fresh player dirty a page of it at random, and its pages were most of
// what every commit wrote to the log. The rows live in their key's own tree (the third layout):
// a table with row numbers (the second) kept each row twice, in the table and in its key's index,
// so that a fresh player wrote a page of each and every commit took more pages to the log.
constexpr int kLayout = 2;
constexpr const char* kRankingColumns =
    " (player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara)) WITHOUT ROWID;";
const std::string kSchema =
    std::string("CREATE TABLE IF NOT EXISTS ranking") + kRankingColumns +
    "CREATE TABLE IF NOT EXISTS board ("
    " chara INTEGER NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (chara, player)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS board_order ON board (chara, score DESC, date, player);";

// The board's order: the better score first, at equal scores the earlier date, then the player.
const std::string kOrder = "ORDER BY score DESC, date, player";

// A file of the first layout (or a new one) gets its board from the whole ranking, once.
const std::string kBoardUpgrade =
    "DELETE FROM board;"
    "INSERT INTO board (chara, player, name, score, date)"
    " SELECT chara, player, name, score, date FROM (SELECT *, row_number() OVER"
    " (PARTITION BY chara " +
    kOrder + ") AS place FROM ranking) WHERE place <= " + std::to_string(RankingStore::kLongestTop) +
    ";"
    "DROP INDEX IF EXISTS ranking_best;";

// A file of the first two layouts gets its rows moved into their key's tree, once.
const std::string kRowsUpgrade = std::string("CREATE TABLE ranking_by_key") + kRankingColumns +
                                 "INSERT INTO ranking_by_key (player, chara, name, score, date)"
                                 " SELECT player, chara, name, score, date FROM ranking;"
                                 "DROP TABLE ranking;"
                                 "ALTER TABLE ranking_by_key RENAME TO ranking;";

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
    // The writer's log frames go to the file a commit at a time (its sync follows at once).
    const char* vfs = CoalescingLogVfs::nameOver(sqlite3_vfs_find(nullptr));
    if (sqlite3_open_v2(path.c_str(), &db, flags, vfs) != SQLITE_OK) {
        *error =
            "cannot open the ranking database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteRankingStore> store(new SqliteRankingStore(db, limits));
    // WAL: readers never wait for the writer. FULL: every commit's log is on the disk (fdatasync)
    // before the commit returns, and a submission is answered only after its commit, so an
    // answered one is kept even through a power cut. The cost is one sync per batch, not per
    // submission: the writer takes every submission waiting into one transaction.
    // busy_timeout: several servers may share one file.
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=FULL") ||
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
    if (path != ":memory:" && !path.empty() && limits.preparedPages > 0 && !store->prepareLog(error)) {
        return nullptr;
    }
    if (path != ":memory:" && !path.empty() && !store->rememberFile(path)) {
        *error = "cannot find the ranking database " + path + " that was opened";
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
    if (path != ":memory:" && !path.empty() && !store->openLogForSyncs(error)) {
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
        const std::string done = "PRAGMA user_version = " + std::to_string(kLayout);
        ok = exec(db_, kSchema.c_str()) && (layout >= 1 || exec(db_, kBoardUpgrade.c_str())) &&
             (layout >= 2 || exec(db_, kRowsUpgrade.c_str())) &&
             (layout == kLayout || exec(db_, done.c_str())) && exec(db_, "COMMIT");
        if (!ok) {
            *error = message(db_, "cannot set up the ranking database " + path);
        }
    }
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        exec(db_, "ROLLBACK");
    }
    return ok;
}

bool SqliteRankingStore::prepareLog(std::string* error) {
    // Under the write lock: no connection, of this process or another, appends to the log
    // meanwhile, and the zeros go only past the file's end. A log read after a crash ends at its
    // first frame that does not check out, which a frame of zeros never does, so the zeros are
    // never taken for commits.
    const char* log = sqlite3_filename_wal(sqlite3_db_filename(db_, "main"));
    sqlite3_stmt* pageSize = nullptr;
    int64_t page = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &pageSize, nullptr) == SQLITE_OK &&
        sqlite3_step(pageSize) == SQLITE_ROW) {
        page = sqlite3_column_int64(pageSize, 0);
    }
    sqlite3_finalize(pageSize);
    if (log == nullptr || page <= 0 || !exec(db_, "BEGIN IMMEDIATE")) {
        *error = message(db_, "cannot prepare the ranking database's log");
        return false;  // the file cannot be read or written at all
    }
    constexpr int64_t kLogHeader = 32;
    constexpr int64_t kFrameHeader = 24;
    const int64_t wanted = kLogHeader + static_cast<int64_t>(limits_.preparedPages) * (page + kFrameHeader);
    std::string failure;
    const int fd = ::open(log, O_WRONLY | O_CLOEXEC);
    struct stat file {};
    if (fd < 0 || fstat(fd, &file) != 0) {
        failure = std::strerror(errno);
    } else {
        const std::vector<char> zeros(1 << 20, 0);
        for (int64_t at = file.st_size; failure.empty() && at < wanted;) {
            const size_t amount = static_cast<size_t>(std::min<int64_t>(wanted - at, zeros.size()));
            const ssize_t written = pwrite(fd, zeros.data(), amount, at);
            if (written <= 0) {
                failure = std::strerror(errno);
            }
            at += written > 0 ? written : 0;
        }
        if (failure.empty() && file.st_size < wanted && fdatasync(fd) != 0) {
            failure = std::strerror(errno);
        }
        if (!failure.empty() && ftruncate(fd, file.st_size) != 0) {
            failure += "; and the zeros written could not be taken back";
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    exec(db_, "ROLLBACK");
    // A disk without room for it does not keep the server from starting: the log grows instead.
    if (!failure.empty()) {
        std::fprintf(stderr, "ranking store: cannot prepare the log %s (%s); commits will make it grow\n",
                     log, failure.c_str());
    }
    return true;
}

bool SqliteRankingStore::openLogForSyncs(std::string* error) {
    // Only where the commits' syncs can be left to the writers: the connection's log is the
    // layer's. The log exists by now (WAL mode, the checkpointer's connection has read it).
    if (!exec(db_, "BEGIN IMMEDIATE")) {
        *error = message(db_, "cannot open the ranking database's log");
        return false;
    }
    const bool layered = CoalescingLogVfs::leaveSyncsToCaller(db_, false);
    exec(db_, "ROLLBACK");
    if (!layered) {
        return true;
    }
    const std::string log = sqlite3_filename_wal(sqlite3_db_filename(db_, "main"));
    const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open the ranking database's log " + log + ": " + std::strerror(errno);
        return false;
    }
    // The log's name in its folder must outlive a power cut as its content does.
    const size_t slash = log.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : log.substr(0, slash);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || fsync(folderFd) != 0) {
        *error =
            "cannot sync the folder of the ranking database's log " + folder + ": " + std::strerror(errno);
        if (folderFd >= 0) {
            close(folderFd);
        }
        close(fd);
        return false;
    }
    close(folderFd);
    logFd_ = fd;
    return true;
}

bool SqliteRankingStore::waitDurable(uint64_t commit, std::string* error) {
    std::unique_lock<std::mutex> lock(syncMutex_);
    for (;;) {
        for (const FailedSync& failed : failedSyncs_) {
            if (commit > failed.after && commit <= failed.through) {
                *error = "the ranking database's log could not be synced; the submissions may be lost";
                return false;
            }
        }
        if (durable_ >= commit) {
            return true;
        }
        if (syncing_) {
            synced_.wait(lock);
            continue;
        }
        // This writer syncs for every commit made so far, its own and the others' since the last
        // sync began.
        syncing_ = true;
        const uint64_t through = committed_;
        const uint64_t after = durable_;
        lock.unlock();
        const bool synced = fdatasync(logFd_) == 0;
        const int failure = errno;
        lock.lock();
        syncing_ = false;
        durable_ = through;
        if (!synced) {
            // The kernel may have dropped the pages it could not write: a later sync that succeeds
            // says nothing of them.
            failedSyncs_[nextFailedSync_] = {after, through};
            nextFailedSync_ = (nextFailedSync_ + 1) % std::size(failedSyncs_);
            std::fprintf(stderr, "ranking store: cannot sync the log: %s\n", std::strerror(failure));
        }
        synced_.notify_all();
    }
}

bool SqliteRankingStore::rememberFile(const std::string& path) {
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) {
        return false;
    }
    path_ = path;
    hasFile_ = true;
    device_ = file.st_dev;
    inode_ = file.st_ino;
    return true;
}

bool SqliteRankingStore::stillTheFile(std::string* error) {
    if (!hasFile_) {
        return true;
    }
    // One stat a batch; the file's identity, not its name: a file moved over the path (a restore
    // from a backup) has the name and none of the rows written since.
    struct stat file {};
    const bool same = stat(path_.c_str(), &file) == 0 && file.st_dev == device_ && file.st_ino == inode_;
    if (same) {
        fileGone_ = false;  // moved back: writing goes on
        return true;
    }
    *error = "the ranking database " + path_ +
             " was deleted or replaced since it was opened; submissions are refused until it is back or "
             "the server starts again";
    if (!fileGone_) {
        std::fprintf(stderr, "ranking store: %s\n", error->c_str());
        fileGone_ = true;
    }
    return false;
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
    // Only synced through it: a failure leaves the sync to SQLite's own at the restart.
    fileFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    // A checkpoint syncs the log before it overwrites the file with it: that sync is real.
    CoalescingLogVfs::leaveSyncsToCaller(db, false);
    std::unique_lock<std::mutex> lock(self->checkpointMutex_);
    bool wake = false;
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
            wake = self->checkpointWanted_;  // held back while the restart was wanted
        }
    } else if (pages - self->copiedPages_ >= self->limits_.checkpointPages && !self->checkpointWanted_) {
        self->checkpointWanted_ = true;
        wake = true;
    }
    lock.unlock();
    // Only when there is work for it: a wake-up at every commit cost the checkpointer a trip
    // through the scheduler for nothing.
    if (wake) {
        self->checkpointWake_.notify_one();
    }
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
        const int copiedBefore = copiedPages_;
        lock.unlock();
        // PASSIVE: copies what no reader still needs and never holds up the writer; a busy or
        // failed checkpoint is tried again after the next commits.
        int logPages = 0;
        int copied = 0;
        const int result =
            sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
        // SQLite syncs the file only after a copy that reached the log's end, which a stream of
        // commits never lets happen: every page copied in a whole turn of the log was then left
        // for the writer's restart to sync, holding up every submission for 16-60 ms. Synced
        // here once the restart is near, while the writers go on; the writer's restart then
        // syncs only the last pages it copies itself.
        if (result == SQLITE_OK && copied > copiedBefore && logPages >= limits_.restartPages &&
            fileFd_ >= 0) {
            fdatasync(fileFd_);
        }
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
    for (const int fd : {logFd_, fileFd_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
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
    return submitInTurn(batch, outcomes, error, [] {});
}

bool SqliteRankingStore::submitInTurn(const std::vector<RankingSubmission>& batch,
                                      std::vector<RankingOutcome>* outcomes, std::string* error,
                                      const std::function<void()>& written) {
    uint64_t commit = 0;
    const bool wrote = writeAll(batch, outcomes, error, &commit);
    written();
    if (!wrote) {
        return false;
    }
    // Answered only once durable, its own commit and every earlier one its answers may have read.
    if (logFd_ >= 0 && !waitDurable(commit, error)) {
        outcomes->assign(batch.size(), RankingOutcome{});
        return false;
    }
    return true;
}

bool SqliteRankingStore::writeAll(const std::vector<RankingSubmission>& batch,
                                  std::vector<RankingOutcome>* outcomes, std::string* error,
                                  uint64_t* commit) {
    std::lock_guard<std::mutex> lock(mutex_);
    outcomes->assign(batch.size(), RankingOutcome{});
    if (!stillTheFile(error)) {
        return false;
    }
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
    // The commit's sync only writes its frames; waitDurable syncs them, outside this lock, so
    // that the next batch is written meanwhile. The hook below takes the syncs back before any
    // checkpoint of this connection, which must find the log on the disk before it copies it.
    const bool leftToWriters = logFd_ >= 0 && CoalescingLogVfs::leaveSyncsToCaller(db_, true);
    if (logFd_ >= 0 && !leftToWriters) {
        return fail("the ranking database's log is not the one opened");
    }
    const bool committed = step(commit_);
    if (leftToWriters) {
        CoalescingLogVfs::leaveSyncsToCaller(db_, false);
    }
    if (!committed) {
        return fail(message(db_, "cannot commit the submissions"));
    }
    edgesVersion_ = version;
    std::lock_guard<std::mutex> numbering(syncMutex_);
    *commit = ++committed_;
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
