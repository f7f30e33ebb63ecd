#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/core/Geometry.h"

class FrameReport;
class PointerMapping;
class SessionRecorder;
class WindowLifecycle;

// The player's mouse and keys in the window, handed to the game as a phone's touches and keys.
class WindowInput {
public:
    // Not owned, and each must outlive this: `recorder` null when nothing is recorded, `report`
    // null without --frame-report, `framesPassed` the loop's frame count, read for the report.
    WindowInput(SessionRecorder* recorder, FrameReport* report, const int64_t* framesPassed)
        : recorder_(recorder), report_(report), framesPassed_(framesPassed) {}

    // Returns false when the player closed the window.
    bool handle(const SDL_Event& event, SDL_Window* window, const PointerMapping& pointer,
                WindowLifecycle& lifecycle);

private:
    void touch(const char* verb, engine::Vec2 p);

    bool fingerDown_ = false;
    SessionRecorder* recorder_;    // not owned
    FrameReport* report_;          // not owned
    const int64_t* framesPassed_;  // not owned
};

// F11: between a window and the whole screen.
void toggleFullscreen(SDL_Window* window);
