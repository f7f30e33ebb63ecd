#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SessionRecorder.h"
#include "engine/core/WeakRef.h"

class FrameClock;
namespace engine {
class Node;
class WallClock;
}  // namespace engine

// Every battle played in the window is recorded, from the moment it starts running to its
// results, as the runner's script of a game started with `scene battle CHARA MODE`: the frame
// size, the device clock, the starting state (item counts, souls, sound), then every input at its
// frame. The recording is what a score is submitted with, so that the board can play the battle
// again. It lives in memory and is bounded; a battle longer than that bound is submitted
// without it.
class BattleRecorder {
public:
    // The same bound the board puts on a replay.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    // `frameWide`, `frameHigh`: the frame size the game lays itself out on.
    BattleRecorder(int frameWide, int frameHigh);

    // Where the window's input goes (frames, touches, keys, background and foreground): only what
    // comes while a battle runs is kept. Owned by this object.
    SessionRecorder* input() { return recorder_.get(); }

    // Looks at the running scene, after each frame and once before the first: a battle that has
    // just started running (its transition over) starts a new recording. The device clock is set
    // again to the wall clock's second at that moment, so that the recording and the game agree
    // on the clock to the frame; `session` (not owned; null: none) is a whole-session recording
    // that has to hear of it.
    void poll(FrameClock* clock, const engine::WallClock& wall, SessionRecorder* session);

    // The battle's replay up to the end of the frame running now (the results are built inside a
    // frame): empty when no battle is recorded or it grew past the bound.
    std::string replayToThisFrame() const;
    // The heroine of the battle recorded, or -1.
    int chara() const { return recorder_->recording() ? chara_ : -1; }

private:
    std::unique_ptr<SessionRecorder> recorder_;
    engine::WeakRef<engine::Node> battle_;  // the battle layer being recorded
    const int frameWide_;
    const int frameHigh_;
    int chara_ = -1;
};
