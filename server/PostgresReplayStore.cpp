/*
 * Keeps replays in a PostgreSQL table and finds them again, by id or by the board entries they
 * belong to. All calls share one connection, link_, and hold mutex_ from start to end, so they run
 * one after another. link() opens the connection when there is none; a call that fails in the
 * database drops it, and the next call connects anew. Failures come back as false with *error set.
 */
#include "PostgresReplayStore.h"

#include <pqxx/pqxx>

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS replays ("
    " id TEXT PRIMARY KEY, player TEXT NOT NULL, chara INTEGER NOT NULL, score BIGINT NOT NULL,"
    " combo BIGINT NOT NULL, verified BOOLEAN NOT NULL, items TEXT NOT NULL, date TEXT NOT NULL,"
    " body TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS replays_of_entry ON replays (player, chara, score);";
// Putting an id that is already kept changes nothing and still succeeds: the first replay under an
// id stays.
constexpr const char* kInsert =
    "INSERT INTO replays (id, player, chara, score, combo, verified, items, date, body)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (id) DO NOTHING";
constexpr const char* kFind =
    "SELECT player, chara, score, combo, verified, items, date, body FROM replays WHERE id = $1";
// unnest pairs the two arrays element by element: players {a,b} with scores {5,7} ask for (a,5)
// and (b,7). DISTINCT ON keeps the first row of each player in the ORDER BY, so a verified replay
// goes before an unverified one, then the earlier date, then the smaller id. The body is not
// selected.
constexpr const char* kLink =
    "SELECT DISTINCT ON (player) player, id, combo, verified, items, date FROM replays"
    " WHERE chara = $1 AND (player, score) IN (SELECT * FROM unnest($2::text[], $3::bigint[]))"
    " ORDER BY player, verified DESC, date, id";

// {a,b,c} as PostgreSQL reads an array literal; the players are ids of letters, digits, - and _.
template <typename T, typename Show>
std::string arrayLiteral(const std::vector<T>& values, Show show) {
    // Nothing is escaped here: `show` must return text that can stand in the literal as it is. No
    // values give {}, an empty array.
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i > 0 ? "," : "") + show(values[i]);
    }
    return text + "}";
}

}  // namespace

struct PostgresReplayStore::Connection {
    explicit Connection(const std::string& url) : link(url) {}
    pqxx::connection link;
};

PostgresReplayStore::PostgresReplayStore(std::string url) : url_(std::move(url)) {}

std::unique_ptr<PostgresReplayStore> PostgresReplayStore::open(const std::string& url, std::string* error) {
    std::unique_ptr<PostgresReplayStore> store(new PostgresReplayStore(url));
    // link() needs the mutex held. The lock is declared after `store`, so when opening fails it is
    // released before the store and its mutex are destroyed.
    std::lock_guard<std::mutex> lock(store->mutex_);
    Connection* connection = store->link(error);
    if (connection == nullptr) {
        return nullptr;
    }
    try {
        pqxx::work work(connection->link);
        // Servers starting together on one database: one creates the table, the others wait.
        work.exec("SELECT pg_advisory_xact_lock(7264)");
        work.exec(kSchema);
        work.commit();
    } catch (const std::exception& failure) {
        *error = std::string("cannot set up the replays table: ") + failure.what();
        return nullptr;
    }
    return store;
}

PostgresReplayStore::~PostgresReplayStore() = default;

PostgresReplayStore::Connection* PostgresReplayStore::link(std::string* error) {
    // is_open() tells only what the library has already noticed. A server that went away since the
    // last call shows up when the query fails, and that call returns false.
    if (link_ && link_->link.is_open()) {
        return link_.get();
    }
    try {
        link_ = std::make_unique<Connection>(url_);
        return link_.get();
    } catch (const std::exception& failure) {
        link_.reset();
        *error = std::string("cannot connect to the replays' database: ") + failure.what();
        return nullptr;
    }
}

bool PostgresReplayStore::put(const ReplayRecord& record, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    Connection* connection = link(error);
    if (connection == nullptr) {
        return false;
    }
    try {
        pqxx::work work(connection->link);
        work.exec_params(kInsert, record.id, record.player, record.chara, record.score, record.combo,
                         record.verified, record.items, record.date, record.body);
        work.commit();
        return true;
    } catch (const std::exception& failure) {
        // Any failure drops the connection, a refused statement included, so the next call starts
        // on a fresh one. The transaction ended with the try block, before its connection goes.
        // `connection` dangles from here on.
        link_.reset();
        *error = std::string("cannot keep the replay: ") + failure.what();
        return false;
    }
}

bool PostgresReplayStore::get(const std::string& id, ReplayRecord* record, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A false return with *error empty means there is no such replay; with a text, the database
    // failed. RankingApi::replay tells 404 from 503 by this, so an older message must not remain.
    error->clear();
    Connection* connection = link(error);
    if (connection == nullptr) {
        return false;
    }
    try {
        pqxx::read_transaction work(connection->link);
        const pqxx::result rows = work.exec_params(kFind, id);
        if (rows.empty()) {
            return false;
        }
        const auto& row = rows[0];
        // The query does not return the id, so it is copied from the argument. When no row was
        // found, *record is left untouched.
        record->id = id;
        record->player = row[0].as<std::string>();
        record->chara = row[1].as<int>();
        record->score = row[2].as<int64_t>();
        record->combo = row[3].as<int64_t>();
        record->verified = row[4].as<bool>();
        record->items = row[5].as<std::string>();
        record->date = row[6].as<std::string>();
        record->body = row[7].as<std::string>();
        return true;
    } catch (const std::exception& failure) {
        link_.reset();
        *error = std::string("cannot read the replay: ") + failure.what();
        return false;
    }
}

bool PostgresReplayStore::linksFor(int chara, const std::vector<std::pair<std::string, int64_t>>& entries,
                                   std::map<std::string, ReplayRecord>* found, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    found->clear();
    if (entries.empty()) {
        return true;
    }
    Connection* connection = link(error);
    if (connection == nullptr) {
        return false;
    }
    std::vector<std::string> players;
    std::vector<int64_t> scores;
    for (const auto& [player, score] : entries) {
        players.push_back(player);
        scores.push_back(score);
    }
    try {
        pqxx::read_transaction work(connection->link);
        // The quotes matter even for plain ids: unquoted, a player called null would be read as
        // SQL's NULL and match nothing.
        const pqxx::result rows = work.exec_params(
            kLink, chara, arrayLiteral(players, [](const std::string& p) { return "\"" + p + "\""; }),
            arrayLiteral(scores, [](int64_t s) { return std::to_string(s); }));
        // The query does not return the score, so it is looked up by player. This needs each
        // player at most once in `entries`, as on a board, where (player, chara) is the primary
        // key.
        std::map<std::string, int64_t> scoreOf(entries.begin(), entries.end());
        for (const auto& row : rows) {
            ReplayRecord record;
            record.player = row[0].as<std::string>();
            record.id = row[1].as<std::string>();
            record.chara = chara;
            record.score = scoreOf[record.player];
            record.combo = row[2].as<int64_t>();
            record.verified = row[3].as<bool>();
            record.items = row[4].as<std::string>();
            record.date = row[5].as<std::string>();
            (*found)[record.player] = std::move(record);
        }
        return true;
    } catch (const std::exception& failure) {
        link_.reset();
        *error = std::string("cannot read the replays: ") + failure.what();
        return false;
    }
}
