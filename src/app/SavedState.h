#pragma once

#include <string>

// The one list of every key the game keeps in the settings store, with its type and the default
// that every reader passes. Key names are stored data: they are spelled exactly as players' saves
// have them. Nothing outside this file types a key string.
namespace SavedState {

struct BoolKey {
    std::string name;
    bool defaultValue;
};
struct IntKey {
    std::string name;
    int defaultValue;
};
struct StringKey {
    std::string name;
    std::string defaultValue;
};

inline const BoolKey soundKey{"soundKey", true};
inline const BoolKey initKey{"initKey", true};
inline const BoolKey tutorialFlag{"tutorialFlag", false};
inline const BoolKey tutorialItem{"tutorialItem", false};
inline const IntKey saveTime{"saveTime", 0};
inline const IntKey passageTime{"passageTime", 0};
inline const IntKey lifeCount{"lifeCount", 5};
inline const IntKey leftTime{"leftTime", 0};
inline const StringKey unixTime{"unixTime", "0"};
inline const IntKey localTime{"localTime", 0};
inline const BoolKey gameKey{"gameKey", false};
inline const IntKey soulKey{"soulKey", 0};
inline const IntKey bombGoldKey{"bombGoldKey", 0};
inline const IntKey bombBigKey{"bombBigKey", 0};
inline const IntKey bombSweepKey{"bombSweepKey", 0};
inline const IntKey bombRemoteKey{"bombRemoteKey", 0};
inline const IntKey bombEnergyKey{"bombEnergyKey", 0};
inline const IntKey highscore{"highscore", 0};
inline const IntKey playCount01{"playCount_01", 0};
inline const IntKey playCount02{"playCount_02", 0};
inline const StringKey saveDay{"saveDay", ""};
inline const BoolKey adFlag{"adFlag", false};

// Key families: the name is the format of every key of the family, each %02d one two-digit
// index (illustration 01..17; music 01..05 and sound clip 06..07; voice set 01..05, heroine
// 00..01, clip 01..04). Readers and writers form a key with the functions below.
inline const BoolKey questIllustFamily{"quest_illust_%02d", false};
inline const BoolKey questBgmFamily{"quest_bgm_%02d", false};
inline const IntKey questVoiceFamily{"quest_voice_%02d_%02d_%02d", 0};

BoolKey questIllust(int n);
BoolKey questBgm(int n);
IntKey questVoice(int set, int heroine, int clip);

bool get(const BoolKey& key);
int get(const IntKey& key);
std::string get(const StringKey& key);
void set(const BoolKey& key, bool value);
void set(const IntKey& key, int value);
void set(const StringKey& key, const std::string& value);
// Read-modify-write in one step: returns the new value.
int add(const IntKey& key, int delta);
// Makes every write so far durable.
void flush();

}  // namespace SavedState
