/*
 * Keeps the best score of each player and chara in PostgreSQL, through a small pool of
 * connections. A call borrows a connection with take() and hands it back with giveBack(); mutex_
 * guards idle_ and open_ only, and is held neither while connecting nor while a query runs.
 * submitAll() stores a batch in one transaction and turns to submitEachAlone() when the database
 * refuses a row. top() reads a board and works out the ranks itself.
 */
#include "PostgresRankingStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// The index follows the order kTop asks for, by score downwards and then by date within one chara,
// so the head of a board can be read without sorting it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ranking ("
    " player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
    " score BIGINT NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara));"
    "CREATE INDEX IF NOT EXISTS ranking_best ON ranking (chara, score DESC, date);";

// The right-hand sides all see the row as it was before the update, so the date is decided by the
// old score. With 500 stored, a 700 brings its own score and date; a 500 or a 300 leaves both
// alone but still replaces the name. RETURNING gives the best score after the merge.
constexpr const char* kUpsert =
    "INSERT INTO ranking AS r (player, chara, name, score, date) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT (player, chara) DO UPDATE SET name = excluded.name,"
    " date = CASE WHEN excluded.score > r.score THEN excluded.date ELSE r.date END,"
    " score = GREATEST(r.score, excluded.score) RETURNING score";
constexpr const char* kTop =
    "SELECT name, score, date, player FROM ranking WHERE chara = $1 ORDER BY score DESC, date ASC LIMIT $2";

}  // namespace

struct PostgresRankingStore::Connection {
    explicit Connection(const std::string& url) : link(url) { link.prepare("upsert", kUpsert); }
    pqxx::connection link;
};

std::unique_ptr<PostgresRankingStore> PostgresRankingStore::open(const std::string& url, std::string* error) {
    std::unique_ptr<PostgresRankingStore> store(new PostgresRankingStore(url));
    std::unique_ptr<Connection> connection = store->take(error);
    if (!connection) {
        return nullptr;
    }
    try {
        // The advisory lock lasts until its transaction ends, so taking it and creating the table
        // must share this one.
        pqxx::work work(connection->link);
        // Two servers starting at once may both create the table; the lock makes one wait.
        work.exec("SELECT pg_advisory_xact_lock(7263)");
        work.exec(kSchema);
        work.commit();
    } catch (const std::exception& failure) {
        *error = std::string("cannot set up the ranking table: ") + failure.what();
        return nullptr;
    }
    store->giveBack(std::move(connection));
    return store;
}

PostgresRankingStore::PostgresRankingStore(std::string url) : url_(std::move(url)) {}

// Defined here, where Connection is complete: the pointers in idle_ cannot be destroyed where it
// is only declared.
PostgresRankingStore::~PostgresRankingStore() = default;

std::unique_ptr<PostgresRankingStore::Connection> PostgresRankingStore::take(std::string* error) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty() || open_ < kConnections; });
        if (!idle_.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
        // The place is counted before the connection is made, outside the lock: other calls go on
        // meanwhile, and several callers connecting at once still cannot exceed kConnections.
        ++open_;
    }
    try {
        return std::make_unique<Connection>(url_);
    } catch (const std::exception& failure) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --open_;
        }
        // A caller waiting for a connection can now use the place given up and try to connect
        // itself.
        returned_.notify_one();
        // The URL may hold a password: name the failure, not the URL.
        *error = std::string("cannot reach the ranking database: ") + failure.what();
        return nullptr;
    }
}

void PostgresRankingStore::giveBack(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A broken connection is dropped and its place freed. Either way a waiter is woken, to
        // reuse this connection or to open another.
        if (connection->link.is_open()) {
            idle_.push_back(std::move(connection));
        } else {
            --open_;
        }
    }
    returned_.notify_one();
}

bool PostgresRankingStore::submitAll(const std::vector<RankingSubmission>& batch,
                                     std::vector<RankingOutcome>* outcomes, std::string* error) {
    outcomes->assign(batch.size(), RankingOutcome{});
    std::unique_ptr<Connection> connection = take(error);
    if (!connection) {
        return false;
    }
    // Rows go in the order of their keys, a player's own rows in the order they came: batches
    // committing at once on several connections (or servers) then lock rows in one order and
    // cannot deadlock each other.
    std::vector<size_t> order(batch.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Only the indexes are sorted, so each outcome still lands at its submission's place. Keys
    // (b,0), (a,1), (a,0) give the order 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&batch](size_t a, size_t b) {
        return std::tie(batch[a].player, batch[a].chara) < std::tie(batch[b].player, batch[b].chara);
    });
    bool ok = false;
    bool rowFailed = false;
    try {
        pqxx::work work(connection->link);
        for (const size_t i : order) {
            const RankingSubmission& row = batch[i];
            pqxx::result result;
            try {
                result = work.exec_prepared("upsert", row.player, row.chara, row.name, row.score, row.date);
            } catch (const pqxx::sql_error&) {
                rowFailed = true;  // the database refused this row: the transaction is lost
                throw;
            }
            (*outcomes)[i] = RankingOutcome{true, result[0][0].as<int64_t>()};
        }
        work.commit();
        ok = true;
    } catch (const std::exception& failure) {
        *error = std::string("cannot store the submissions: ") + failure.what();
        outcomes->assign(batch.size(), RankingOutcome{});
    }
    // A connection that broke, or a commit that failed (or whose fate is unknown), fails the whole
    // batch; only a row the database refused makes the others try again, each on its own.
    if (!ok && rowFailed && connection->link.is_open()) {
        // The failed transaction was rolled back when its block ended, so the connection can begin
        // new ones. The call then reports success, and the caller must look at each outcome to
        // find the refused rows.
        submitEachAlone(*connection, batch, outcomes);
        ok = true;
    }
    giveBack(std::move(connection));
    return ok;
}

void PostgresRankingStore::submitEachAlone(Connection& connection,
                                           const std::vector<RankingSubmission>& batch,
                                           std::vector<RankingOutcome>* outcomes) {
    for (size_t i = 0; i < batch.size(); ++i) {
        const RankingSubmission& row = batch[i];
        // Each transaction locks a single row, so the batch needs no sorting here. A failure marks
        // this row alone and the loop goes on.
        try {
            pqxx::work work(connection.link);
            const pqxx::result result =
                work.exec_prepared("upsert", row.player, row.chara, row.name, row.score, row.date);
            work.commit();
            (*outcomes)[i] = RankingOutcome{true, result[0][0].as<int64_t>()};
        } catch (const std::exception&) {
            (*outcomes)[i] = RankingOutcome{};
        }
    }
}

bool PostgresRankingStore::top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) {
    entries->clear();
    std::unique_ptr<Connection> connection = take(error);
    if (!connection) {
        return false;
    }
    bool ok = true;
    try {
        pqxx::read_transaction work(connection->link);
        const pqxx::result rows = work.exec_params(kTop, chara, limit);
        for (const auto& row : rows) {
            RankingEntry entry;
            entry.name = row[0].as<std::string>();
            entry.score = row[1].as<int64_t>();
            entry.date = row[2].as<std::string>();
            entry.player = row[3].as<std::string>();
            // Equal scores share a rank and the next lower score skips the places they took: 900,
            // 700, 700, 500 are ranked 1, 2, 2, 4. This relies on the rows coming by falling
            // score.
            const bool tie = !entries->empty() && entries->back().score == entry.score;
            entry.rank = tie ? entries->back().rank : static_cast<int>(entries->size()) + 1;
            entries->push_back(std::move(entry));
        }
    } catch (const std::exception& failure) {
        *error = std::string("cannot read the board: ") + failure.what();
        ok = false;
    }
    giveBack(std::move(connection));
    return ok;
}
