#pragma once

#include <string>

// The online ranking of the host: boards "rank_score" and "rank_combo".
class LobiInterface {
public:
    LobiInterface() = delete;

    static void presentRanking();
    static void sendRanking(const std::string& board, int value);
    // A battle's result: the call above, with the heroine of the battle that ended remembered
    // first. The device's boards know the player by the account alone; a host that keeps a board
    // per heroine reads her here instead of guessing from what was played.
    static void sendRanking(const std::string& board, int value, int chara);
    // The heroine of the last result sent with her (0 before any).
    static int rankedChara();

    // The ranking SDK's play recording and its share sheet are not used by this game; these stay
    // empty so that callers written for the SDK need no change.
    static void recStart() {}
    static void recStop() {}
    static void presentShare() {}
    static void wipePostion(float x, float y) {
        (void)x;
        (void)y;
    }
};
