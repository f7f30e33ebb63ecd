#pragma once

#include <SDL.h>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/core/Geometry.h"

// Mouse positions come in window coordinates, y down; the game wants points, y up. The game's
// frame is letterboxed into the window, whatever its size and however many pixels a high-density
// display gives it, so the mapping is read again from the window's size at every event.
class PointerMapping {
public:
    // `window` must outlive the mapping.
    PointerMapping(SDL_Window* window, engine::Size design) : window_(window), design_(design) {}
    engine::Letterbox box() const;
    // False when (x, y) falls on a bar beside the game's picture.
    bool inside(int x, int y) const;
    engine::Vec2 toPoints(int x, int y) const;

private:
    SDL_Window* window_;  // not owned
    engine::Size design_;
};
