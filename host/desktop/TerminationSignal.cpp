#include "TerminationSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t received = 0;

void onSignal(int signal) {
    received = signal;
}

}  // namespace

void TerminationSignal::install() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait that can return early on a signal should.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A closed terminal or a session's end: the player's progress is kept as for SIGTERM.
    sigaction(SIGHUP, &action, nullptr);
}

bool TerminationSignal::requested() {
    return received != 0;
}

int TerminationSignal::number() {
    return received;
}
