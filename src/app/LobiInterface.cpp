/*
 * Passes ranking requests to the host activity, keeping a battle's heroine aside in one variable.
 */
#include "app/LobiInterface.h"

#include "app/HostCall.h"

namespace {

int lastRankedChara = 0;

}  // namespace

void LobiInterface::presentRanking() {
    HostCall::activity("presentRanking", "()V", {});
}

void LobiInterface::sendRanking(const std::string& board, int value) {
    HostCall::activity("sendRanking", "(Ljava/lang/String;I)V", {board, value});
}

void LobiInterface::sendRanking(const std::string& board, int value, int chara) {
    // Stored before the call, so that a host handling it already reads this battle's heroine.
    lastRankedChara = chara;
    sendRanking(board, value);
}

int LobiInterface::rankedChara() {
    return lastRankedChara;
}
