#include "MessageBoxProcess.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "MessageBoxWindow.h"
#include "TerminationSignal.h"

extern char** environ;

namespace {

// The helper's exit statuses.
constexpr int kExitDeclined = 0;
constexpr int kExitAccepted = 1;
constexpr int kExitUnavailable = 3;

// How often the wait looks at the helper and at the signal flag (milliseconds): short enough that
// SIGTERM ends the game at once, long enough to cost nothing.
constexpr Uint32 kPollMilliseconds = 20;

// The game window stays responsive to the window manager, but nothing typed or clicked while the
// box is up reaches the game.
void keepWindowAlive() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
}

}  // namespace

MessageBoxProcess::Outcome MessageBoxProcess::show(const std::string& title, const std::string& text,
                                                   const std::string& accept, const std::string& decline,
                                                   SDL_Window* owner) {
    if (TerminationSignal::requested()) {
        return Outcome::Interrupted;
    }
    std::vector<std::string> args = {"zelvoria", kFlag};
    if (owner != nullptr) {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(owner, &x, &y);
        SDL_GetWindowSize(owner, &w, &h);
        args.insert(args.end(), {kOverFlag, std::to_string(x) + "," + std::to_string(y) + "," +
                                                std::to_string(w) + "," + std::to_string(h)});
    }
    args.insert(args.end(), {title, text, accept});
    if (!decline.empty()) {
        args.push_back(decline);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // Its own process group: SDL shows the box from a child of the helper, and both must go when the
    // game is told to stop.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t helper = 0;
    const int spawned = posix_spawn(&helper, "/proc/self/exe", nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        return Outcome::Unavailable;
    }

    int status = 0;
    for (;;) {
        const pid_t done = waitpid(helper, &status, WNOHANG);
        if (done == helper) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            return Outcome::Unavailable;
        }
        if (TerminationSignal::requested()) {
            kill(-helper, SIGTERM);
            while (waitpid(helper, &status, 0) < 0 && errno == EINTR) {
            }
            return Outcome::Interrupted;
        }
        keepWindowAlive();
        SDL_Delay(kPollMilliseconds);
    }
    if (!WIFEXITED(status)) {
        return TerminationSignal::requested() ? Outcome::Interrupted : Outcome::Unavailable;
    }
    switch (WEXITSTATUS(status)) {
        case kExitAccepted:
            return Outcome::Accepted;
        case kExitDeclined:
            return Outcome::Declined;
        default:
            return Outcome::Unavailable;
    }
}

int MessageBoxProcess::runHelper(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    MessageBoxWindow::Rect owner;
    if (args.size() >= 2 && args[0] == kOverFlag) {
        // A place that does not read as four numbers is no place: the box is centred on the screen.
        if (std::sscanf(args[1].c_str(), "%d,%d,%d,%d", &owner.x, &owner.y, &owner.w, &owner.h) != 4) {
            owner = {};
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 3) {
        std::cerr << "zelvoria " << kFlag << ": wants [" << kOverFlag
                  << " X,Y,W,H] TITLE TEXT ACCEPT [DECLINE]\n";
        return kExitUnavailable;
    }
    // The default action of SIGTERM must stay, so that the game can close the box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const std::string decline = args.size() > 3 ? args[3] : std::string();
    switch (MessageBoxWindow::show(args[0], args[1], args[2], decline, owner)) {
        case MessageBoxWindow::Result::Accepted:
            return kExitAccepted;
        case MessageBoxWindow::Result::Declined:
            return kExitDeclined;
        case MessageBoxWindow::Result::Unavailable:
            break;  // no font of our own: SDL's box still asks
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    if (args.size() > 3) {
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kExitDeclined, args[3].c_str()});
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kExitAccepted, args[2].c_str()});
    } else {
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                           kExitAccepted, args[2].c_str()});
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = args[0].c_str();
    box.message = args[1].c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int chosen = kExitDeclined;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::cerr << "zelvoria: no message box (" << SDL_GetError() << ")\n";
        return kExitUnavailable;
    }
    // Closing the box without a button (-1) is declining it.
    return chosen == kExitAccepted ? kExitAccepted : kExitDeclined;
}
