/*
 * Pins the names, defaults and read-write behaviour of the saved state. The first tests compare
 * the key objects with literal names and defaults; the later ones go through get, set, add and
 * flush and then look into the fixture's store directly. That second view matters, because a value
 * written and read back through the same key would still agree after the key had been renamed.
 */
#include "app/SavedState.h"

#include <climits>

#include "AppTestSupport.h"

namespace {

using SavedStateTest = AppTest;

// Each argument is padded to two digits and joined in call order, so questVoice(5, 1, 4) ends in
// 05_01_04. A zero argument keeps its place as 00, and a number of two digits such as 17 is left
// as it is.
TEST_F(SavedStateTest, FamiliesFormTwoDigitKeys) {
    const std::pair<std::string, std::string> cases[] = {
        {SavedState::questIllust(1).name, "quest_illust_01"},
        {SavedState::questIllust(17).name, "quest_illust_17"},
        {SavedState::questBgm(7).name, "quest_bgm_07"},
        {SavedState::questVoice(5, 1, 4).name, "quest_voice_05_01_04"},
        {SavedState::questVoice(1, 0, 1).name, "quest_voice_01_00_01"},
    };
    for (const auto& [formed, expected] : cases) {
        EXPECT_EQ(formed, expected);
    }
    // Keys formed from numbers carry a default just as the fixed ones do: false for a picture
    // flag, 0 for a voice counter.
    EXPECT_FALSE(SavedState::questIllust(3).defaultValue);
    EXPECT_EQ(SavedState::questVoice(2, 0, 3).defaultValue, 0);
}

TEST_F(SavedStateTest, EveryFixedKeyHasItsStoredNameAndDefault) {
    // The names are the players' stored data: a misspelling here loses their progress.
    const std::pair<const SavedState::BoolKey*, std::pair<const char*, bool>> bools[] = {
        {&SavedState::soundKey, {"soundKey", true}},
        {&SavedState::initKey, {"initKey", true}},
        {&SavedState::tutorialFlag, {"tutorialFlag", false}},
        {&SavedState::tutorialItem, {"tutorialItem", false}},
        {&SavedState::gameKey, {"gameKey", false}},
        {&SavedState::adFlag, {"adFlag", false}},
    };
    // In this table lifeCount is the one number that does not start at 0.
    const std::pair<const SavedState::IntKey*, std::pair<const char*, int>> ints[] = {
        {&SavedState::saveTime, {"saveTime", 0}},
        {&SavedState::passageTime, {"passageTime", 0}},
        {&SavedState::lifeCount, {"lifeCount", 5}},
        {&SavedState::leftTime, {"leftTime", 0}},
        {&SavedState::localTime, {"localTime", 0}},
        {&SavedState::soulKey, {"soulKey", 0}},
        {&SavedState::bombGoldKey, {"bombGoldKey", 0}},
        {&SavedState::bombBigKey, {"bombBigKey", 0}},
        {&SavedState::bombSweepKey, {"bombSweepKey", 0}},
        {&SavedState::bombRemoteKey, {"bombRemoteKey", 0}},
        {&SavedState::bombEnergyKey, {"bombEnergyKey", 0}},
        {&SavedState::highscore, {"highscore", 0}},
        {&SavedState::playCount01, {"playCount_01", 0}},
        {&SavedState::playCount02, {"playCount_02", 0}},
    };
    const std::pair<const SavedState::StringKey*, std::pair<const char*, const char*>> strings[] = {
        {&SavedState::unixTime, {"unixTime", "0"}},
        {&SavedState::saveDay, {"saveDay", ""}},
    };
    for (const auto& [key, expected] : bools) {
        EXPECT_EQ(key->name, expected.first);
        // The stored name is added to the message because two bare values would not tell which row
        // failed.
        EXPECT_EQ(key->defaultValue, expected.second) << expected.first;
    }
    for (const auto& [key, expected] : ints) {
        EXPECT_EQ(key->name, expected.first);
        EXPECT_EQ(key->defaultValue, expected.second) << expected.first;
    }
    for (const auto& [key, expected] : strings) {
        EXPECT_EQ(key->name, expected.first);
        EXPECT_EQ(key->defaultValue, expected.second) << expected.first;
    }
}

TEST_F(SavedStateTest, FreshInstallReadsTheDefaults) {
    EXPECT_TRUE(SavedState::get(SavedState::soundKey));
    EXPECT_TRUE(SavedState::get(SavedState::initKey));
    EXPECT_FALSE(SavedState::get(SavedState::tutorialFlag));
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 5);
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 0);
    EXPECT_EQ(SavedState::get(SavedState::unixTime), "0");
    EXPECT_EQ(SavedState::get(SavedState::saveDay), "");
    EXPECT_FALSE(SavedState::get(SavedState::questIllust(17)));
    EXPECT_TRUE(store.entries().empty()) << "reading must not write";
}

// The reads use literal names and fallbacks that differ from the values written. If soundKey had
// been stored under another name, getBool would return its fallback true and the check would fail.
TEST_F(SavedStateTest, WritesGoToTheDirectorsStoreUnderTheKeyNames) {
    SavedState::set(SavedState::soundKey, false);
    SavedState::set(SavedState::playCount02, 4);
    SavedState::set(SavedState::unixTime, "1767225600");
    SavedState::set(SavedState::questVoice(5, 1, 4), 2);
    EXPECT_FALSE(store.getBool("soundKey", true));
    EXPECT_EQ(store.getInt("playCount_02", 0), 4);
    EXPECT_EQ(store.getString("unixTime", ""), "1767225600");
    EXPECT_EQ(store.getInt("quest_voice_05_01_04", 0), 2);
    EXPECT_EQ(SavedState::get(SavedState::playCount02), 4);

    SavedState::flush();
    // A count of exactly one also shows that the four writes above did not flush by themselves.
    EXPECT_EQ(store.flushCount(), 1);
}

TEST_F(SavedStateTest, AddIsReadModifyWriteFromTheDefault) {
    EXPECT_EQ(SavedState::add(SavedState::lifeCount, -1), 4);  // from the default 5
    EXPECT_EQ(SavedState::add(SavedState::soulKey, 3), 3);
    EXPECT_EQ(SavedState::add(SavedState::soulKey, 3), 6);
    EXPECT_EQ(store.getInt("soulKey", 0), 6);

    // A damaged store near the limit saturates instead of wrapping to a negative count.
    store.setInt("soulKey", INT_MAX - 1);
    // INT_MAX - 1 + 500 lies 499 past the largest int, and signed overflow is undefined in C++, so
    // the sum has to be bounded rather than corrected afterwards.
    EXPECT_EQ(SavedState::add(SavedState::soulKey, 500), INT_MAX);
}

}  // namespace
