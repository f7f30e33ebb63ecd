#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One battle's replay as the board keeps it, beside the score it came with.
struct ReplayRecord {
    std::string id;  // 32 hexadecimal digits, drawn at random: an id tells nothing and can't be guessed
    std::string player;
    int chara = 0;
    int64_t score = 0;
    int64_t combo = 0;
    bool verified = false;  // the server's own replay of it reached exactly this score
    std::string items;      // the starting item counts and souls, as JSON
    std::string date;       // "YYYY-MM-DDTHH:MM:SSZ"
    std::string body;       // the runner's script; empty when read for a board's links
};

// Where the replays live: a table of their own beside the boards, in the same database. A replay is
// kept before its score is written to the board, so that an answered submission always has its
// replay; one whose score never reached the board stays, unlinked. Safe to call from many threads
// at once; failures come back as false with a message, never as an exception.
class ReplayStore {
public:
    virtual ~ReplayStore() = default;

    // Durable once this returns true.
    virtual bool put(const ReplayRecord& record, std::string* error) = 0;
    // False with *error empty when there is no replay of that id.
    virtual bool get(const std::string& id, ReplayRecord* record, std::string* error) = 0;
    // For each (player, score) of heroine `chara`, the replay that set it (verified ones first,
    // then the earliest), without its body; players without one are absent from *found.
    virtual bool linksFor(int chara, const std::vector<std::pair<std::string, int64_t>>& entries,
                          std::map<std::string, ReplayRecord>* found, std::string* error) = 0;

    // A SQLite file or ":memory:" (a private in-memory one). Null with *error.
    static std::unique_ptr<ReplayStore> openSqlite(const std::string& path, std::string* error);
    // A fresh random id.
    static std::string newId();
    // 32 lower-case hexadecimal digits.
    static bool validId(const std::string& id);
};
