#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SimCommand.h"

class FrameClock;

// Plays a runner script back in the window: the commands that drive the game (clock, random
// draws, saved state, launch and scenes, touches, keys, background and foreground, purchase
// results) act as the runner's do, the frames pass one at a time as the window asks for them,
// and the queries (state, tree, log, ...) are passed over since there is nobody to answer.
class ReplayPlayer {
public:
    // Reads and checks the whole script first, so that a bad line is reported before anything
    // plays. False with "FILE:LINE: message" in *error.
    static bool load(const std::string& path, ReplayPlayer* player, std::string* error);

    // The frame size the script's `window` asks for, or 0 when it has none.
    int frameWide() const { return frameWide_; }
    int frameHigh() const { return frameHigh_; }

    // Runs the script's commands up to its next frame and lets that frame pass through
    // `passFrame`; false when the script has ended (nothing more will pass). `launch` starts the
    // library on the frame size; `clock` is the session's device clock (not owned).
    bool playFrame(FrameClock* clock, const std::function<void()>& launch,
                   const std::function<void()>& passFrame, std::string* error);

    bool finished() const { return next_ >= commands_.size() && framesLeft_ == 0; }

private:
    bool execute(const SimCommand& command, FrameClock* clock, const std::function<void()>& launch,
                 std::string* error);

    std::vector<SimCommand> commands_;
    std::vector<int> lines_;  // the script line of each command, for messages
    std::string path_;
    size_t next_ = 0;
    int64_t framesLeft_ = 0;  // of the `frames`/`run` command being played
    bool launched_ = false;
    int frameWide_ = 0;
    int frameHigh_ = 0;
};
