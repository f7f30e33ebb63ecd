#include "UrlOpener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

bool openUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        std::cerr << "zelvoria: not opening '" << url << "': only http and https pages are opened\n";
        return false;
    }
    // Double fork: the browser may outlive the game and the frame loop must not wait for it, and
    // the intermediate child, reaped at once, leaves no zombie behind.
    const pid_t child = fork();
    if (child < 0) {
        std::cerr << "zelvoria: cannot start xdg-open: " << std::strerror(errno) << "\n";
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            const char* argv[] = {"xdg-open", url.c_str(), nullptr};
            execvp(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}
