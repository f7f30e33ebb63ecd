#pragma once

#include <SDL.h>

#include <string>

// What the player can do while a script plays: pause, step, change the speed, go full screen,
// leave. Everything else, the mouse above all, is left alone so that the script alone drives the
// game.
class ReplayControls {
public:
    // Returns false when the player closed the window or pressed Escape.
    bool handle(const SDL_Event& event, SDL_Window* window);
    // How many script frames this display frame plays.
    int framesNow();
    std::string title(bool finished) const;

private:
    static constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};
    int speed_ = 2;  // index into kSpeeds
    bool paused_ = false;
    int stepsAsked_ = 0;
    double owed_ = 0;  // frames due at this speed, carried between display frames
};
