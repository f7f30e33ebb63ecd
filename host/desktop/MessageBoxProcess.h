#pragma once

#include <string>
#include <vector>

// A message box shown by a helper process, so that the game can go on watching for SIGTERM and
// SIGINT while a box waits for the player: SDL's own boxes block until they are answered, and a
// signal cannot end them. The helper is this same program, started with kFlag.
class MessageBoxProcess {
public:
    enum class Outcome { Accepted, Declined, Unavailable, Interrupted };

    static constexpr const char* kFlag = "--message-box";

    // Shows the box and waits for it. `decline` empty: one button, `accept`. While waiting, the
    // window's events are pumped and its input dropped; a termination request closes the box and
    // gives Interrupted. Unavailable: no box could be shown (no window system, no helper).
    static Outcome show(const std::string& title, const std::string& text, const std::string& accept,
                        const std::string& decline);

    // The helper's side: `args` are the arguments after kFlag (TITLE TEXT ACCEPT [DECLINE]).
    // Returns the helper's exit status.
    static int runHelper(const std::vector<std::string>& args);
};
