#pragma once

#include <string>

// The online ranking of the host: boards "rank_score" and "rank_combo".
class LobiInterface {
public:
    LobiInterface() = delete;

    static void presentRanking();
    static void sendRanking(const std::string& board, int value);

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
