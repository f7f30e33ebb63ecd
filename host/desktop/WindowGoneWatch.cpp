/*
 * Puts onXError in front of Xlib's current error handler: a BadWindow or BadDrawable about the
 * watched window sets a flag that gone() reads, and other errors go on to the earlier handler. On
 * a window system other than X11, install() returns before it hooks anything.
 */
#include "WindowGoneWatch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace {

// Xlib calls the handler on the thread whose request failed; the loop reads the flag.
std::atomic<bool> windowGone{false};
std::atomic<unsigned long> watched{0};
XErrorHandler previous = nullptr;
Display* watchedDisplay = nullptr;  // SDL's; not owned

int onXError(Display* display, XErrorEvent* error) {
    const unsigned long window = watched.load();
    if (window != 0 && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        windowGone = true;
        return 0;
    }
    return previous ? previous(display, error) : 0;
}

}  // namespace

void WindowGoneWatch::install(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    watched = static_cast<unsigned long>(info.info.x11.window);
    watchedDisplay = info.info.x11.display;
    // Hooked once only: a second XSetErrorHandler could return onXError itself, and forwarding to
    // it would recurse without end.
    if (previous == nullptr) {
        previous = XSetErrorHandler(onXError);
    }
}

bool WindowGoneWatch::gone() {
    return windowGone.load();
}

void WindowGoneWatch::settle() {
    if (watchedDisplay != nullptr) {
        XSync(watchedDisplay, False);
        watchedDisplay = nullptr;
    }
}
