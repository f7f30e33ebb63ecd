#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The desktop's side of the game server's ranking board. A score is handed over at once and sent
// on a thread of its own, so that a frame never waits for the network; what could not be sent is
// kept in the data folder ("ranking_outbox.json") and sent when the game starts again. The
// player's id is made once, at the first start ("ranking_player"); this machine's own ten best
// per heroine are kept too ("ranking_local.json"), for when no page can be shown.
class RankingBoard {
public:
    // `serverUrl`: the game server's base URL, empty when there is none (everything waits in the
    // outbox). `name`: the name the board shows. Sends what an earlier session left at once.
    RankingBoard(std::string serverUrl, std::string dataDir, std::string name);
    // Waits for the submission being sent (its time limit is a few seconds); the rest stays in the
    // outbox.
    ~RankingBoard();
    RankingBoard(const RankingBoard&) = delete;
    RankingBoard& operator=(const RankingBoard&) = delete;

    // `chara` 0 or 1, `score` from 0 up; the battle's best combo (-1: unknown) and its replay
    // (empty: none) go with it, and wait in the outbox with it. Returns at once.
    void submit(int chara, int64_t score, int64_t combo = -1, std::string replay = {});
    // Blocks until the sender has tried everything it holds (for tests and the end of a session).
    void waitUntilTried();

    // The board's page, empty when there is no server.
    std::string pageUrl() const;
    // This machine's ten best per heroine, as the dialog shows them.
    std::string localTopTen() const;
    const std::string& player() const { return player_; }
    // Submissions not yet delivered.
    size_t pending() const;

private:
    struct Submission {
        int chara = 0;
        int64_t score = 0;
        int64_t combo = -1;
        std::string replay;
    };

    void run();
    // True when the server took it, or refused it for good (bad data is not sent again).
    bool send(const Submission& submission, bool* delivered);
    void saveOutbox() const;
    void saveLocal() const;
    void loadFiles();

    const std::string serverUrl_;
    const std::string dataDir_;
    const std::string name_;
    std::string player_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable tried_;
    std::deque<Submission> outbox_;  // oldest first; the sender alone removes from it
    std::vector<int64_t> local_[2];  // best first, at most ten each
    bool dirty_ = false;             // submissions since the sender last looked
    bool busy_ = false;              // the sender is trying
    bool stopping_ = false;
    std::thread sender_;
};
