#pragma once

#include <SDL.h>

// On X11, a window destroyed by another client (xdotool windowclose, a window manager that
// vanished mid-close, a window system without one) makes SDL's next request about it fail with
// BadWindow, and Xlib's default handler then ends the process at once, status 1, nothing saved.
// The watch takes the errors about the game's own window and tells the frame loop that the
// window is gone, so that the game ends as if the player had closed it. Elsewhere it does nothing.
class WindowGoneWatch {
public:
    // Watches `window`, whose display must stay open until settle().
    static void install(SDL_Window* window);
    // True once an X request failed because the window no longer exists.
    static bool gone();
    // Call after SDL_DestroyWindow and before SDL_Quit: the answers to requests still in flight
    // (the destroy itself among them) come back here, not to Xlib's default handler, which SDL
    // puts back before it closes the display.
    static void settle();
};
