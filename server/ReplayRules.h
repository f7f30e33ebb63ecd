#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a submitted battle's replay may hold, checked before anything plays it. A replay comes
// from anyone on the network, so only what a player can do gets through: the device's frame
// size and clock, the battle's starting state (the item counts and souls a player can hold, the
// sound setting), the one `scene battle CHARA MODE` that starts it, then frames, touches, the
// back and menu keys, background and foreground. Everything else the runner knows (saved-state
// writes beyond those, scripted random draws, the server's controls, purchase results, other
// scenes, queries, shots) is refused with the line that holds it.
class ReplayRules {
public:
    struct Limits {
        size_t maxBytes = 1024 * 1024;
        // Game time at most, in frames of 1/60 s: an hour of play.
        int64_t maxFrames = 60 * 60 * 60;
    };

    // The battle as the replay starts it.
    struct Start {
        int frameWide = 640;
        int frameHigh = 1280;
        int64_t clock = 1767225600;  // the runner's default device clock
        int chara = 0;
        int mode = 0;
        // The starting item counts (Gold, Big, Sweep, Remote, Energy) and souls.
        int items[5] = {0, 0, 0, 0, 0};
        int souls = 0;
        int64_t frames = 0;  // game time of the whole replay
        // {"gold":N,"big":N,"sweep":N,"remote":N,"energy":N,"souls":N}: stored with the entry.
        std::string itemsJson() const;
    };

    // The most of each item and of souls a player can hold: what the tray and the shops show.
    static constexpr int kMaxItems = 999;
    static constexpr int kMaxSouls = 9999;

    // True with the battle's start in *start; false with the reason in *error
    // ("line 4: `rand` is not a player's input").
    static bool check(std::string_view text, const Limits& limits, Start* start, std::string* error);
};
