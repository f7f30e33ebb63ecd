/*
 * Turns key presses into playback state, and that state into a count of script frames. handle
 * changes the pause flag, the pending steps and the speed index; framesNow reads them and uses up
 * what it hands out, so it belongs once in each display frame.
 */
#include "ReplayControls.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "WindowInput.h"

bool ReplayControls::handle(const SDL_Event& event, SDL_Window* window) {
    if (event.type == SDL_QUIT) {
        return false;
    }
    if (event.type != SDL_KEYDOWN) {
        return true;
    }
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
            return false;
        case SDLK_F11:
            toggleFullscreen(window);
            break;
        case SDLK_SPACE:
            paused_ = !paused_;
            break;
        case SDLK_RIGHT:
            // A step also pauses, because framesNow pays out stepsAsked_ only while paused.
            paused_ = true;
            ++stepsAsked_;
            break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            speed_ = std::min(speed_ + 1, static_cast<int>(std::size(kSpeeds)) - 1);
            break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            speed_ = std::max(speed_ - 1, 0);
            break;
        default:
            break;
    }
    return true;
}

int ReplayControls::framesNow() {
    if (paused_) {
        const int steps = stepsAsked_;
        stepsAsked_ = 0;
        return steps;
    }
    // The fraction is carried over: at 0.25 three calls return 0 and the fourth returns 1, while
    // at 8 each call returns 8.
    owed_ += kSpeeds[speed_];
    const int frames = static_cast<int>(owed_);
    owed_ -= frames;
    return frames;
}

std::string ReplayControls::title(bool finished) const {
    char speedText[16];
    std::snprintf(speedText, sizeof speedText, "%g", kSpeeds[speed_]);
    std::string text = std::string("Zelvoria: replay at ") + speedText + "x";
    if (finished) {
        return text + " (finished)";
    }
    return paused_ ? text + " (paused: Space plays, Right steps)" : text;
}
