/*
 * Fits the game's frame into the window and sends both the hit test and the conversion through
 * that one letterbox, so they agree on where the picture lies.
 */
#include "PointerMapping.h"

engine::Letterbox PointerMapping::box() const {
    int windowWide = 0;
    int windowHigh = 0;
    // The size in window units, not in pixels, because mouse events count in the same units.
    SDL_GetWindowSize(window_, &windowWide, &windowHigh);
    return engine::Letterbox::fit(static_cast<float>(windowWide), static_cast<float>(windowHigh),
                                  design_.width, design_.height);
}

bool PointerMapping::inside(int x, int y) const {
    return box().contains(static_cast<float>(x), static_cast<float>(y));
}

engine::Vec2 PointerMapping::toPoints(int x, int y) const {
    engine::Vec2 p;
    box().toDesign(static_cast<float>(x), static_cast<float>(y), &p.x, &p.y);
    return p;
}
