#pragma once

// SIGTERM, SIGINT and SIGHUP, turned into a request the frame loop and every modal wait look at. The
// handler only records the signal: the store is flushed by the loop that sees the request, never
// from inside the handler, where almost nothing is safe to call.
class TerminationSignal {
public:
    // Installs the handlers for SIGTERM, SIGINT and SIGHUP. Call once, before SDL starts, so that SDL does
    // not put its own handlers in their place.
    static void install();
    static bool requested();
    // The signal that arrived, 0 when none did.
    static int number();
};
