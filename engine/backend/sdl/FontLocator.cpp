/*
 * Picks a font file by trying, in order, the given name as a path, a fixed list of installed
 * Japanese fonts and finally fontconfig's answer. Each candidate must be an existing regular file.
 * The fontconfig query runs fc-match as a child process and collects its output through a pipe; a
 * failure there gives an empty string, which locate() passes on as "no font".
 */
#include "engine/backend/sdl/FontLocator.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

extern char** environ;

namespace engine {

namespace {

// Where Debian's fonts-ipafont-gothic and its alternatives link put the gothic faces; looked at
// first so that the choice does not depend on the user's fontconfig tweaks.
const char* const kJapaneseFonts[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

bool usable(const std::string& path) {
    // The error_code overload reports an unreadable path as false instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string FontLocator::locate(const std::string& fontName) {
    // A name that is a font file (the pack may ship one) is used as it is.
    if (usable(fontName)) {
        return fontName;
    }
    for (const char* path : kJapaneseFonts) {
        if (usable(path)) {
            return path;
        }
    }
    const std::string found = askFontconfig(":lang=ja");
    return usable(found) ? found : std::string();
}

std::string FontLocator::askFontconfig(const std::string& pattern) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe. Both original pipe ends are closed in it
    // once the copy exists.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    const char* argv[] = {"fc-match", "-f", "%{file}", pattern.c_str(), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading; while it stays open, read() would
    // never see the end of the output.
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        ssize_t got = 0;
        // Reads until end of file or a real error; a read interrupted by a signal is tried again.
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0) {
                output.append(buffer, static_cast<size_t>(got));
            }
        }
        int status = 0;
        // Reaps the child so that no zombie stays behind; this comes after the reading, so a child
        // blocked on a full pipe cannot hang the wait.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            output.clear();
        }
    }
    close(pipeEnds[0]);
    while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) {
        output.pop_back();
    }
    return output;
}

}  // namespace engine
