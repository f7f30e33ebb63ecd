#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One line of a board as it is shown: competition ranking, equal scores share a rank.
struct RankingEntry {
    int rank = 0;
    std::string name;
    int64_t score = 0;
    std::string date;  // when the best was set, "YYYY-MM-DDTHH:MM:SSZ"
};

// A checked submission (RankingApi has checked every field).
struct RankingSubmission {
    std::string player;
    std::string name;
    int chara = 0;
    int64_t score = 0;
    std::string date;  // "YYYY-MM-DDTHH:MM:SSZ"
};

// Where the boards live: each player's best score per heroine, and the name they last gave.
// Implementations are safe to call from many threads at once. Failures are the storage's own
// (disk, database connection); they come back as false with a message, never as an exception.
class RankingStore {
public:
    virtual ~RankingStore() = default;

    // One transaction: the name is updated, the score and its date only when it beats the
    // player's best for that heroine. *best is the player's best afterwards.
    virtual bool submit(const RankingSubmission& submission, int64_t* best, std::string* error) = 0;
    // How many submissions it can usefully write at once (threads to give it).
    virtual int writers() const { return 1; }
    // The best `limit` entries of heroine `chara`, best first; ties go to the earlier date.
    virtual bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) = 0;

    // "postgresql://..." (or "postgres://...") opens PostgreSQL, anything else is a SQLite file,
    // ":memory:" a private in-memory one. Null with a message in *error.
    static std::unique_ptr<RankingStore> open(const std::string& where, std::string* error);
};
