/*
 * Keeps replays as rows of one SQLite table, each under a random 32-digit hexadecimal id, and
 * finds them again by that id or by the board entry they belong to. Opening sets up the file and
 * prepares three statements that the store reuses for its whole life. Writing, reading by id and
 * linking a board's entries each take the same mutex, reset their statement, bind, step and reset
 * again, so one connection serves callers on several threads one at a time.
 */
#include "SqliteReplayStore.h"

#include <random>

namespace {

// WITHOUT ROWID keeps each row in the primary key's own tree, so a lookup by id is a single
// search. The index serves the search by entry, whose three columns kLink compares for equality.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS replays ("
    " id TEXT PRIMARY KEY, player TEXT NOT NULL, chara INTEGER NOT NULL, score INTEGER NOT NULL,"
    " combo INTEGER NOT NULL, verified INTEGER NOT NULL, items TEXT NOT NULL, date TEXT NOT NULL,"
    " body TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS replays_of_entry ON replays (player, chara, score);";
// A row whose id is already there stays as it was, and the statement still ends as done.
constexpr const char* kInsert =
    "INSERT OR IGNORE INTO replays (id, player, chara, score, combo, verified, items, date, body)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr const char* kFind =
    "SELECT player, chara, score, combo, verified, items, date, body FROM replays WHERE id = ?1";
// Of several replays of one score, a verified one (1) comes before an unverified one (0) even when
// it is later; then the earliest date wins, and the id settles a tie so that the answer is the
// same each time.
constexpr const char* kLink =
    "SELECT id, combo, verified, items, date FROM replays WHERE player = ?1 AND chara = ?2 AND score = ?3"
    " ORDER BY verified DESC, date, id LIMIT 1";

// SQLITE_STATIC makes SQLite keep the pointer without copying: the text must stay alive and
// unchanged until the statement has been stepped. After that the binding may dangle, which is why
// every use binds all its parameters anew.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Copies the text, since SQLite's pointer dies at the next step or reset; a NULL column becomes an
// empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::unique_ptr<ReplayStore> ReplayStore::openSqlite(const std::string& path, std::string* error) {
    return SqliteReplayStore::open(path, error);
}

std::string ReplayStore::newId() {
    // One per thread, so that threads making ids at once share no generator and need no lock.
    static thread_local std::random_device entropy;
    const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = entropy();
        // Takes the low four bits first: the word 0x1234abcd adds "dcba4321". Four words of eight
        // digits give the 32 that validId asks for.
        for (int j = 0; j < 8; ++j) {
            id += digits[word & 15];
            word >>= 4;
        }
    }
    return id;
}

bool ReplayStore::validId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::unique_ptr<SqliteReplayStore> SqliteReplayStore::open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so every use of it after opening
    // must hold mutex_.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        *error = "cannot open the replays in " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still hands back a connection, which has to be closed; closing
        // null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection: a failed setup returns null and the destructor
    // closes it, after the message has been read from it.
    std::unique_ptr<SqliteReplayStore> store(new SqliteReplayStore(db));
    // The boards' writer holds the file's write lock a commit at a time: a replay waits its turn.
    // NORMAL, as the boards: a replay's commit is in the log before its score is written, so a
    // killed server keeps both; a power cut takes the log's last commits, the score's before the
    // replay's, which came earlier in the same log.
    sqlite3_busy_timeout(db, 5000);
    // The chain stops at the first failure, so the error message is that step's. The table must
    // exist before the statements naming it can be prepared.
    const bool ok = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db, kInsert, -1, &store->insert_, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db, kFind, -1, &store->find_, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db, kLink, -1, &store->link_, nullptr) == SQLITE_OK;
    if (!ok) {
        *error = "cannot set up the replays in " + path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    return store;
}

SqliteReplayStore::~SqliteReplayStore() {
    // Statements go first: sqlite3_close refuses a connection that still has some.
    for (sqlite3_stmt* statement : {insert_, find_, link_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

// True also when the id was already stored, in which case the older replay is kept and this one is
// dropped.
bool SqliteReplayStore::put(const ReplayRecord& record, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_reset(insert_);
    bindText(insert_, 1, record.id);
    bindText(insert_, 2, record.player);
    sqlite3_bind_int(insert_, 3, record.chara);
    sqlite3_bind_int64(insert_, 4, record.score);
    sqlite3_bind_int64(insert_, 5, record.combo);
    sqlite3_bind_int(insert_, 6, record.verified ? 1 : 0);
    bindText(insert_, 7, record.items);
    bindText(insert_, 8, record.date);
    bindText(insert_, 9, record.body);
    const bool done = sqlite3_step(insert_) == SQLITE_DONE;
    sqlite3_reset(insert_);
    if (!done) {
        *error = std::string("cannot keep the replay: ") + sqlite3_errmsg(db_);
    }
    return done;
}

// False with an empty *error means that no replay has this id; false with a message means that the
// read failed. *record is written only when a row is found.
bool SqliteReplayStore::get(const std::string& id, ReplayRecord* record, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    error->clear();
    sqlite3_reset(find_);
    bindText(find_, 1, id);
    const int step = sqlite3_step(find_);
    if (step == SQLITE_ROW) {
        record->id = id;
        record->player = columnText(find_, 0);
        record->chara = sqlite3_column_int(find_, 1);
        record->score = sqlite3_column_int64(find_, 2);
        record->combo = sqlite3_column_int64(find_, 3);
        record->verified = sqlite3_column_int(find_, 4) != 0;
        record->items = columnText(find_, 5);
        record->date = columnText(find_, 6);
        record->body = columnText(find_, 7);
    } else if (step != SQLITE_DONE) {
        *error = std::string("cannot read the replay: ") + sqlite3_errmsg(db_);
    }
    // Until this reset a found row holds its read transaction open, which would keep the log from
    // being started again.
    sqlite3_reset(find_);
    return step == SQLITE_ROW;
}

// Looks up one replay per entry, keyed by player; a player without one has no key, and the body is
// left unread. A failure stops at that entry, with the earlier finds still in *found.
bool SqliteReplayStore::linksFor(int chara, const std::vector<std::pair<std::string, int64_t>>& entries,
                                 std::map<std::string, ReplayRecord>* found, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    found->clear();
    for (const auto& [player, score] : entries) {
        sqlite3_reset(link_);
        bindText(link_, 1, player);
        sqlite3_bind_int(link_, 2, chara);
        sqlite3_bind_int64(link_, 3, score);
        const int step = sqlite3_step(link_);
        if (step == SQLITE_ROW) {
            ReplayRecord record;
            record.id = columnText(link_, 0);
            record.player = player;
            record.chara = chara;
            record.score = score;
            record.combo = sqlite3_column_int64(link_, 1);
            record.verified = sqlite3_column_int(link_, 2) != 0;
            record.items = columnText(link_, 3);
            record.date = columnText(link_, 4);
            (*found)[player] = std::move(record);
        }
        sqlite3_reset(link_);
        if (step != SQLITE_ROW && step != SQLITE_DONE) {
            *error = std::string("cannot read the replays: ") + sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}
