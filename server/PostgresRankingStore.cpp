#include "PostgresRankingStore.h"

#include <poll.h>

#include <pqxx/pqxx>

#include <cstdio>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ranking ("
    " player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,"
    " score BIGINT NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara));"
    "CREATE INDEX IF NOT EXISTS ranking_best ON ranking (chara, score DESC, date);";

constexpr const char* kUpsert =
    "INSERT INTO ranking AS r (player, chara, name, score, date) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT (player, chara) DO UPDATE SET name = excluded.name,"
    " date = CASE WHEN excluded.score > r.score THEN excluded.date ELSE r.date END,"
    " score = GREATEST(r.score, excluded.score) RETURNING score";
constexpr const char* kTop =
    "SELECT name, score, date, player FROM ranking WHERE chara = $1 ORDER BY score DESC, date ASC LIMIT $2";

}  // namespace

struct PostgresRankingStore::Connection {
    explicit Connection(const std::string& url) : link(url) {
        link.prepare("upsert", kUpsert);
        // A submission is answered once its commit returns, so the commit must be on the
        // database's disk by then: a database (or user) whose default is not to wait would lose
        // answered submissions at a crash of its server. A stronger setting is left as it is.
        pqxx::nontransaction session(link);
        if (session.exec("SHOW synchronous_commit")[0][0].as<std::string>() == "off") {
            session.exec("SET synchronous_commit TO on");
        }
    }

    // Whether the server has gone from this idle connection: it is closed, or the server has
    // closed its end or sent something unasked (a server shutting down or restarting tells each
    // connection so, then closes it). Nothing is pending on an idle connection of ours, so any
    // byte to read means the connection is over. One poll, no round trip.
    bool gone() const {
        if (!link.is_open() || link.sock() < 0) {
            return true;
        }
        pollfd socket{link.sock(), POLLIN | POLLRDHUP, 0};
        return poll(&socket, 1, 0) != 0;
    }

    pqxx::connection link;
};

std::unique_ptr<PostgresRankingStore> PostgresRankingStore::open(const std::string& url, std::string* error) {
    std::unique_ptr<PostgresRankingStore> store(new PostgresRankingStore(url));
    std::unique_ptr<Connection> connection = store->take(error);
    if (!connection) {
        return nullptr;
    }
    try {
        pqxx::work work(connection->link);
        // Two servers starting at once may both create the table; the lock makes one wait.
        work.exec("SELECT pg_advisory_xact_lock(7263)");
        work.exec(kSchema);
        const bool synced = work.exec("SHOW fsync")[0][0].as<std::string>() != "off";
        work.commit();
        if (!synced) {
            std::fprintf(
                stderr,
                "zelvoria-server: the PostgreSQL server runs with fsync=off: a crash of its machine can "
                "lose submissions that were answered\n");
        }
    } catch (const std::exception& failure) {
        *error = std::string("cannot set up the ranking table: ") + failure.what();
        return nullptr;
    }
    store->giveBack(std::move(connection));
    return store;
}

PostgresRankingStore::PostgresRankingStore(std::string url) : url_(std::move(url)) {}

PostgresRankingStore::~PostgresRankingStore() = default;

std::unique_ptr<PostgresRankingStore::Connection> PostgresRankingStore::take(std::string* error) {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty() || open_ < kConnections; });
        if (idle_.empty()) {
            ++open_;  // the new connection's place, held while it opens
        } else {
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (connection && !connection->gone()) {
        return connection;
    }
    // None idle, or the idle one's server has gone (restarted, say): a fresh one in its place.
    return reopen(std::move(connection), error);
}

std::unique_ptr<PostgresRankingStore::Connection> PostgresRankingStore::reopen(
    std::unique_ptr<Connection> old, std::string* error) {
    old.reset();  // closed before the new one opens: the pool never holds more than its size
    try {
        return std::make_unique<Connection>(url_);
    } catch (const std::exception& failure) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --open_;
        }
        returned_.notify_one();
        // The URL may hold a password: name the failure, not the URL.
        *error = std::string("cannot reach the ranking database: ") + failure.what();
        return nullptr;
    }
}

void PostgresRankingStore::giveBack(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connection->link.is_open()) {
            idle_.push_back(std::move(connection));
        } else {
            --open_;
        }
    }
    returned_.notify_one();
}

PostgresRankingStore::Attempt PostgresRankingStore::submitOnce(Connection& connection,
                                                               const std::vector<RankingSubmission>& batch,
                                                               std::vector<RankingOutcome>* outcomes,
                                                               std::string* error) {
    outcomes->assign(batch.size(), RankingOutcome{});
    // Rows go in the order of their keys, a player's own rows in the order they came: batches
    // committing at once on several connections (or servers) then lock rows in one order and
    // cannot deadlock each other.
    std::vector<size_t> order(batch.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&batch](size_t a, size_t b) {
        return std::tie(batch[a].player, batch[a].chara) < std::tie(batch[b].player, batch[b].chara);
    });
    bool committing = false;
    try {
        pqxx::work work(connection.link);
        for (const size_t i : order) {
            const RankingSubmission& row = batch[i];
            pqxx::result result;
            try {
                result = work.exec_prepared("upsert", row.player, row.chara, row.name, row.score, row.date);
            } catch (const pqxx::sql_error& failure) {
                *error = std::string("cannot store the submissions: ") + failure.what();
                outcomes->assign(batch.size(), RankingOutcome{});
                // A server that ends the session (a shutdown, an administrator's command) fails the
                // statement too; then the connection is gone, not the row. Otherwise the database
                // refused this row, and the transaction is lost.
                return connection.gone() ? Attempt::broken : Attempt::rowRefused;
            }
            (*outcomes)[i] = RankingOutcome{true, result[0][0].as<int64_t>()};
        }
        committing = true;
        work.commit();
        return Attempt::committed;
    } catch (const std::exception& failure) {
        *error = std::string("cannot store the submissions: ") + failure.what();
        outcomes->assign(batch.size(), RankingOutcome{});
        // Broken before the commit was asked for: nothing of the batch is stored, and it may go
        // again. A commit that failed or whose fate is unknown is not tried again.
        const bool broken =
            dynamic_cast<const pqxx::broken_connection*>(&failure) != nullptr || connection.gone();
        return broken && !committing ? Attempt::broken : Attempt::failed;
    }
}

bool PostgresRankingStore::submitAll(const std::vector<RankingSubmission>& batch,
                                     std::vector<RankingOutcome>* outcomes, std::string* error) {
    outcomes->assign(batch.size(), RankingOutcome{});
    std::unique_ptr<Connection> connection = take(error);
    if (!connection) {
        return false;
    }
    Attempt attempt = submitOnce(*connection, batch, outcomes, error);
    if (attempt == Attempt::broken) {
        // The database went away under this connection (a restart, a network cut) since it was
        // last used: once more on a fresh one, which fails at once if the database is still away.
        connection = reopen(std::move(connection), error);
        if (!connection) {
            return false;
        }
        attempt = submitOnce(*connection, batch, outcomes, error);
    }
    // Only a row the database refused makes the others try again, each on its own.
    if (attempt == Attempt::rowRefused && connection->link.is_open()) {
        submitEachAlone(*connection, batch, outcomes);
        attempt = Attempt::committed;
    }
    giveBack(std::move(connection));
    return attempt == Attempt::committed;
}

void PostgresRankingStore::submitEachAlone(Connection& connection,
                                           const std::vector<RankingSubmission>& batch,
                                           std::vector<RankingOutcome>* outcomes) {
    for (size_t i = 0; i < batch.size(); ++i) {
        const RankingSubmission& row = batch[i];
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
    bool ok = false;
    for (int attempt = 0; attempt < 2 && connection && !ok; ++attempt) {
        try {
            pqxx::read_transaction work(connection->link);
            const pqxx::result rows = work.exec_params(kTop, chara, limit);
            for (const auto& row : rows) {
                RankingEntry entry;
                entry.name = row[0].as<std::string>();
                entry.score = row[1].as<int64_t>();
                entry.date = row[2].as<std::string>();
                entry.player = row[3].as<std::string>();
                const bool tie = !entries->empty() && entries->back().score == entry.score;
                entry.rank = tie ? entries->back().rank : static_cast<int>(entries->size()) + 1;
                entries->push_back(std::move(entry));
            }
            ok = true;
        } catch (const pqxx::broken_connection& failure) {
            *error = std::string("cannot read the board: ") + failure.what();
            entries->clear();
            if (attempt == 0) {
                connection = reopen(std::move(connection), error);  // a read goes again at no risk
            }
        } catch (const std::exception& failure) {
            *error = std::string("cannot read the board: ") + failure.what();
            entries->clear();
            break;
        }
    }
    if (connection) {
        giveBack(std::move(connection));
    }
    return ok;
}
