#pragma once

#include <memory>
#include <string>
#include <vector>

// The ranking board's storage as the page's runner has it: the calls of server/RankingStore.h
// that host/sim's LazyRankingStore makes, with no board behind them. A scripted run's game never
// posts to its server (its scores go to the recording host services), so nothing here is reached
// but by a script that asks the server for its board, which a page answers with an error.
struct RankingSubmission {};
struct RankingOutcome {};
struct RankingEntry {};

class RankingStore {
public:
    virtual ~RankingStore() = default;
    virtual bool submitAll(const std::vector<RankingSubmission>& batch, std::vector<RankingOutcome>* outcomes,
                           std::string* error) = 0;
    virtual bool top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) = 0;

    // Null, with the reason in *error: a page keeps no board.
    static std::unique_ptr<RankingStore> open(const std::string& where, std::string* error);
};
