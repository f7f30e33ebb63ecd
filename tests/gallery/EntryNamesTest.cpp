/*
 * Pins the strings that the gallery builds from numbers: saved-state keys, button pictures, voice
 * clips and condition texts. Each test passes set, entry, step or button numbers and compares the
 * answer with literals written out in full, so a changed naming rule fails here. The voice entries
 * and the comic steps are two routes to the same clips, and both must exchange the two columns for
 * set 4. The tests build no scene and share no state, so they can run in any order.
 */
#include "gallery/VoiceEntry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "gallery/ComicLayer.h"
#include "gallery/GalleryBgmLayer.h"

namespace {

struct Expected {
    int set;
    int entry;
    const char* key;
    // The picture for an argument of true; the off form is checked once, after the loop.
    const char* button;
    const char* clip;
};

TEST(VoiceEntry, NamesKeysPicturesAndClipsByColumnAndLevel) {
    // Odd entries are the left column and even ones the right, and the level is (entry + 1) / 2.
    // Entry 7 of set 1 is therefore column 0, level 4: key 01_00_04. The button picture ends in
    // the entry number instead of the level, hence 00_07.
    const Expected cases[] = {
        {1, 1, "quest_voice_01_00_01", "button_voice_00_01_on.png", "voice_gallery_01_00_01.mp3"},
        {1, 2, "quest_voice_01_01_01", "button_voice_01_02_on.png", "voice_gallery_01_01_01.mp3"},
        {1, 7, "quest_voice_01_00_04", "button_voice_00_07_on.png", "voice_gallery_01_00_04.mp3"},
        {5, 8, "quest_voice_05_01_04", "button_voice_01_08_on.png", "voice_gallery_05_01_04.mp3"},
        // Set 4 exchanges the heroines: its left column is the second heroine's.
        {4, 1, "quest_voice_04_01_01", "button_voice_01_01_on.png", "voice_gallery_04_01_01.mp3"},
        {4, 2, "quest_voice_04_00_01", "button_voice_00_02_on.png", "voice_gallery_04_00_01.mp3"},
        {4, 6, "quest_voice_04_00_03", "button_voice_00_06_on.png", "voice_gallery_04_00_03.mp3"},
        {4, 7, "quest_voice_04_01_04", "button_voice_01_07_on.png", "voice_gallery_04_01_04.mp3"},
    };
    for (const Expected& c : cases) {
        // The checks below share their source lines across all rows, so the trace is what tells
        // which row failed.
        SCOPED_TRACE(testing::Message() << "set " << c.set << " entry " << c.entry);
        const VoiceEntry entry = VoiceEntry::entryOf(c.set, c.entry);
        EXPECT_EQ(entry.key().name, c.key);
        EXPECT_EQ(entry.key().defaultValue, 0);
        EXPECT_EQ(entry.buttonImage(true), c.button);
        EXPECT_EQ(entry.clip(), c.clip);
    }
    EXPECT_EQ(VoiceEntry::entryOf(4, 1).buttonImage(false), "button_voice_01_01_off.png");
}

TEST(VoiceEntry, EachSetShowsEveryOneOfItsEightKeysOnce) {
    for (int set = 1; set <= VoiceEntry::kSets; ++set) {
        std::set<std::string> keys;
        std::set<std::string> clips;
        for (int a = 1; a <= VoiceEntry::kEntries; ++a) {
            keys.insert(VoiceEntry::entryOf(set, a).key().name);
            clips.insert(VoiceEntry::entryOf(set, a).clip());
        }
        // The 8 is written out, so a change of kEntries fails here too. Two entries sharing a key
        // would leave fewer than 8 in the set.
        EXPECT_EQ(keys.size(), 8u) << "set " << set;
        EXPECT_EQ(clips.size(), 8u) << "set " << set;
    }
}

TEST(VoiceEntry, ConditionTextsFollowTheColumnsEvenInTheExchangedSet) {
    EXPECT_EQ(VoiceEntry::entryOf(1, 1).conditionText(), "「ヨツバネピコ」プレイ時\n \n５コンボする");
    EXPECT_EQ(VoiceEntry::entryOf(3, 6).conditionText(), "「ヨツバネルル」プレイ時\n \n爆風で７コンボする");
    // Set 4's left column reads the second heroine's key but names the first heroine.
    EXPECT_EQ(VoiceEntry::entryOf(4, 1).conditionText(),
              "「ヨツバネピコ」プレイ時\n \n１回のプレイで\n１０００点とる");
    // Entry 8 is in the right column, so the text names the second heroine, although the comic
    // order below gives this place the column 0 clip.
    EXPECT_EQ(VoiceEntry::entryOf(4, 8).conditionText(),
              "「ヨツバネルル」プレイ時\n \n１回のプレイで\n７７７７点とる");
    EXPECT_EQ(VoiceEntry::entryOf(5, 7).conditionText(),
              "「ヨツバネピコ」プレイ時\n \n１回のプレイで\n４００００点とる");
}

TEST(ComicLayer, StepsSpeakTheSetsEntriesInScreenOrder) {
    // Clip k is (comic, (k + 1 + p) mod 2, k / 2 + 1) with p = 0 for comic 4 and 1 for the others.
    const char* const comic1[] = {"voice_gallery_01_00_01.mp3", "voice_gallery_01_01_01.mp3",
                                  "voice_gallery_01_00_02.mp3", "voice_gallery_01_01_02.mp3",
                                  "voice_gallery_01_00_03.mp3", "voice_gallery_01_01_03.mp3",
                                  "voice_gallery_01_00_04.mp3", "voice_gallery_01_01_04.mp3"};
    const char* const comic4[] = {"voice_gallery_04_01_01.mp3", "voice_gallery_04_00_01.mp3",
                                  "voice_gallery_04_01_02.mp3", "voice_gallery_04_00_02.mp3",
                                  "voice_gallery_04_01_03.mp3", "voice_gallery_04_00_03.mp3",
                                  "voice_gallery_04_01_04.mp3", "voice_gallery_04_00_04.mp3"};
    for (int k = 0; k < 8; ++k) {
        // Steps count from 0 and entries from 1. Step 5 of comic 1 gives (5 + 1 + 1) mod 2 = 1 and
        // 5 / 2 + 1 = 3, so 01_01_03; for comic 4 the column is (5 + 1 + 0) mod 2 = 0, so
        // 04_00_03.
        EXPECT_EQ(ComicLayer::stepClip(1, k), comic1[k]) << "step " << k;
        EXPECT_EQ(ComicLayer::stepClip(4, k), comic4[k]) << "step " << k;
    }
}

TEST(GalleryBgmLayer, ButtonsOfMusicAndEffectsHaveTheirOwnNumbering) {
    // Buttons 1 to 5 are music; from 6 on the number starts again at 1 under the effects' prefix,
    // so button 7 is effect 02.
    const std::tuple<int, bool, const char*> cases[] = {
        {1, true, "button_bgm_gallery_01_on.png"},
        {5, false, "button_bgm_gallery_05_off.png"},
        {6, true, "button_se_gallery_01_on.png"},
        {7, false, "button_se_gallery_02_off.png"},
    };
    for (const auto& [n, unlocked, name] : cases) {
        EXPECT_EQ(GalleryBgmLayer::buttonImage(n, unlocked), name);
    }
    // The table counts from 0, so index 5 belongs to button 6, the first effect.
    EXPECT_STREQ(GalleryBgmLayer::kEntries[5].sound, "se_bomb_01.mp3");
}

}  // namespace
