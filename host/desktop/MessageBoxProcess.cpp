#include "MessageBoxProcess.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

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

// The game's process id, handed to the helper, which leaves at once when its parent is already
// another: the game died before the helper could ask to follow it.
constexpr const char* kParentVariable = "ZELVORIA_MESSAGE_BOX_PARENT";

// The helper's group is the helper and the process SDL shows the box from; a signal to the one
// takes both, so that no box stays up without its game.
void endGroup(int) {
    kill(0, SIGKILL);
}

// Whatever ends the game (a signal it does not catch, SIGKILL, a crash), the kernel sends SIGTERM
// to the helper, and the helper takes its group with it.
bool followParent() {
    struct sigaction action {};
    action.sa_handler = endGroup;
    sigemptyset(&action.sa_mask);
    // Only a group of its own may be ended whole: by hand, the helper shares its shell's.
    if (getpgrp() == getpid()) {
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const char* parent = std::getenv(kParentVariable);
    return parent == nullptr || std::to_string(getppid()) == parent;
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
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    std::string parentEntry = std::string(kParentVariable) + "=" + std::to_string(getpid());
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).rfind(std::string(kParentVariable) + "=", 0) != 0) {
            environment.push_back(*entry);
        }
    }
    environment.push_back(parentEntry.data());
    environment.push_back(nullptr);
    pid_t helper = 0;
    const int spawned =
        posix_spawn(&helper, "/proc/self/exe", nullptr, &attributes, argv.data(), environment.data());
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
    if (!followParent()) {
        return kExitUnavailable;
    }
    // Our own SIGTERM handler must stay, so that the game can close the box.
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
