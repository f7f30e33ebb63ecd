/*
 * Turns a set number and a place on the screen into the names of one voice: its save key, button
 * picture, clip and condition text. entryOf derives level and chara once and the other methods
 * rely on them, so an entry has to come from entryOf before they are called. The button picture
 * goes by the place, the key and the clip by the level.
 */
#include "gallery/VoiceEntry.h"

#include <cassert>
#include <cstdio>

namespace {

// What each set's measure must reach, level by level: the words after the heroine's name.
const char* const kLevelWords[VoiceEntry::kSets][4] = {
    {"５コンボする", "１０コンボする", "３０コンボする", "５０コンボする"},
    {"１００コンボする", "１５０コンボする", "２００コンボする", "２５０コンボする"},
    {"爆風で３コンボする", "爆風で５コンボする", "爆風で７コンボする", "爆風で９コンボする"},
    {"１回のプレイで\n１０００点とる", "１回のプレイで\n３０００点とる", "１回のプレイで\n５０００点とる",
     "１回のプレイで\n７７７７点とる"},
    {"１回のプレイで\n１００００点とる", "１回のプレイで\n２００００点とる",
     "１回のプレイで\n３００００点とる", "１回のプレイで\n４００００点とる"},
};

const char* const kPlayedWith[2] = {"「ヨツバネピコ」プレイ時\n \n", "「ヨツバネルル」プレイ時\n \n"};

}  // namespace

VoiceEntry VoiceEntry::entryOf(int set, int entry) {
    assert(set >= 1 && set <= kSets && entry >= 1 && entry <= kEntries);  // the screens build only these
    VoiceEntry result;
    result.set = set;
    result.entry = entry;
    result.level = (entry + 1) / 2;
    const bool odd = entry % 2 == 1;
    // The comparison flips the result for the swapped set: entry 1 gives chara 0 in set 1 but 1 in
    // set 4, and entry 2 the other way round.
    result.chara = (set == kSwappedSet) == odd ? 1 : 0;
    return result;
}

SavedState::IntKey VoiceEntry::key() const {
    return SavedState::questVoice(set, chara, level);
}

std::string VoiceEntry::buttonImage(bool unlocked) const {
    char name[48];
    std::snprintf(name, sizeof name, "button_voice_%02d_%02d_%s.png", chara, entry, unlocked ? "on" : "off");
    return name;
}

std::string VoiceEntry::clip() const {
    char name[48];
    std::snprintf(name, sizeof name, "voice_gallery_%02d_%02d_%02d.mp3", set, chara, level);
    return name;
}

std::string VoiceEntry::conditionText() const {
    const int heroine = entry % 2 == 1 ? 0 : 1;
    // Sets and levels count from 1 and the table from 0: set 3, entry 5 is level 3 and reads row
    // 2, column 2.
    return std::string(kPlayedWith[heroine]) + kLevelWords[set - 1][level - 1];
}
