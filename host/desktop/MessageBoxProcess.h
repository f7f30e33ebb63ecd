#pragma once

#include <string>
#include <vector>

struct SDL_Window;

// A message box shown by a helper process, so that the game can go on watching for SIGTERM and
// SIGINT while a box waits for the player: SDL's own boxes block until they are answered, and a
// signal cannot end them. The helper is this same program, started with kFlag.
class MessageBoxProcess {
public:
    enum class Outcome { Accepted, Declined, Unavailable, Interrupted };

    static constexpr const char* kFlag = "--message-box";
    // Before TITLE: the game window's place on the screen ("X,Y,W,H"), which the box opens over.
    static constexpr const char* kOverFlag = "--over";

    // Shows the box and waits for it. `decline` empty: one button, `accept`. `owner`: the game's
    // window, which the box is centred over (null: centred on the screen). While waiting, the
    // window's events are pumped and its input dropped; a termination request closes the box and
    // gives Interrupted. Unavailable: no box could be shown (no window system, no helper).
    static Outcome show(const std::string& title, const std::string& text, const std::string& accept,
                        const std::string& decline, SDL_Window* owner = nullptr);

    // The helper's side: `args` are the arguments after kFlag ([--over X,Y,W,H] TITLE TEXT ACCEPT
    // [DECLINE]). Returns the helper's exit status.
    static int runHelper(const std::vector<std::string>& args);
};
