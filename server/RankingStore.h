#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One line of a board as it is shown: competition ranking, equal scores share a rank.
struct RankingEntry {
    int rank = 0;
    std::string name;
    int64_t score = 0;
    std::string date;      // when the best was set, "YYYY-MM-DDTHH:MM:SSZ"
    std::string player{};  // whose best it is: the key its replay is found by
};

// A checked submission (RankingApi has checked every field).
struct RankingSubmission {
    std::string player;
    std::string name;
    int chara = 0;
    int64_t score = 0;
    std::string date;  // "YYYY-MM-DDTHH:MM:SSZ"
    // The battle behind the score, when it came with one: the results' best combo (-1: not
    // given) and the replay as the runner's script (empty: none). The board keeps replays in a
    // store of their own (ReplayStore); the ranking's rows are written as before.
    int64_t combo = -1;
    std::string replay{};
    // Once the replay is kept: its id, and whether the server's replay of it reached the score.
    std::string replayId{};
    bool verified = false;
};

// What became of one submission of a batch that was committed.
struct RankingOutcome {
    bool stored = false;  // false: this row alone failed and was rolled back
    int64_t best = 0;     // the player's best afterwards, when stored
};

// Where the boards live: each player's best score per heroine, and the name they last gave.
// Implementations are safe to call from many threads at once. Failures are the storage's own
// (disk, database connection); they come back as false with a message, never as an exception.
class RankingStore {
public:
    // The longest board a reader may ask for.
    static constexpr int kLongestTop = 100;

    virtual ~RankingStore() = default;

    // The whole batch in one transaction, each row applied in turn as if committed one after
    // another: the name is updated, the score and its date only when it beats the player's best
    // for that heroine. True once the transaction is committed, with one outcome per row (a row
    // that fails on its own is rolled back alone and the others stay). False with *error when the
    // transaction failed: then nothing of the batch is stored.
    virtual bool submitAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                           std::string* error) = 0;
    // submitAll, calling `written` once the batch no longer holds up the next one: a store whose
    // writers take turns at writing (and then wait for their commits to be durable together)
    // calls it between the two, so that the next batch is taken, with everything that came
    // meanwhile, while this one waits. By default at once: its writers write side by side.
    virtual bool submitInTurn(const std::vector<RankingSubmission>& batch,
                              std::vector<RankingOutcome>* outcomes, std::string* error,
                              const std::function<void()>& written) {
        written();
        return submitAll(batch, outcomes, error);
    }
    // One submission alone; *best is the player's best afterwards.
    bool submit(const RankingSubmission& submission, int64_t* best, std::string* error);
    // How many submissions it can usefully write at once (threads to give it).
    virtual int writers() const { return 1; }
    // The best `limit` entries of heroine `chara`, best first; ties go to the earlier date.
    virtual bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) = 0;

    // A SQLite file, ":memory:" a private in-memory one. A "postgresql://" URI is refused here: the
    // PostgreSQL store is a library of its own (RankingStoreFactory) that only the stand-alone
    // server links, so that the hosts embedding this one do not load libpq. Null with *error.
    static std::unique_ptr<RankingStore> open(const std::string& where, std::string* error);
    static bool isPostgresUrl(const std::string& where);
};
