#pragma once

#include <string>

#include "app/SavedState.h"

// One voice of a voice set as the set screen and the comic name it: set s (1..5), entry a (1..8)
// in the screen's order, left column odd, right column even.
struct VoiceEntry {
    // Entries beyond these ranges do not exist; entryOf asserts them.
    static constexpr int kSets = 5;
    static constexpr int kEntries = 8;
    // The set whose left column is the second heroine's: its chara numbers are exchanged.
    static constexpr int kSwappedSet = 4;

    static VoiceEntry entryOf(int set, int entry);

    int set = 0;
    int entry = 0;
    int level = 0;  // 1..4: entries 1 and 2 are level 1, 3 and 4 level 2, ...
    int chara = 0;  // 0 first heroine, 1 second

    // "quest_voice_%02d_%02d_%02d" (set, chara, level): 0 locked, 1 new, 2 played.
    SavedState::IntKey key() const;
    // "button_voice_%02d_%02d_on.png" or its _off twin (chara, entry).
    std::string buttonImage(bool unlocked) const;
    // "voice_gallery_%02d_%02d_%02d.mp3" (set, chara, level).
    std::string clip() const;
    // The unlock condition shown for a locked entry. Looked up by set and entry the same way for
    // every set: odd entries name the first heroine, even ones the second, in set 4 too.
    std::string conditionText() const;
};
