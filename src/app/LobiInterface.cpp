/*
 * Passes ranking requests to the host activity; the board name travels before the value.
 */
#include "app/LobiInterface.h"

#include "app/HostCall.h"

void LobiInterface::presentRanking() {
    HostCall::activity("presentRanking", "()V", {});
}

void LobiInterface::sendRanking(const std::string& board, int value) {
    HostCall::activity("sendRanking", "(Ljava/lang/String;I)V", {board, value});
}
