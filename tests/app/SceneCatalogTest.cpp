/*
 * Gives the scene catalogue command lines it must refuse and checks that each yields no scene and
 * one exact message, from a missing or unknown name through a wrong argument count and a
 * non-integer to a number out of range.
 */
#include "app/SceneCatalog.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneCatalog, ChecksNamesAndArguments) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no scene name given"},
        {{"options"}, "unknown scene \"options\""},
        {{"battle", "0"}, "usage: battle CHARA MODE"},
        {{"battle", "0", "1", "2"}, "usage: battle CHARA MODE"},
        {{"battle", "x", "1"}, "battle CHARA MODE: CHARA must be an integer, not \"x\""},
        {{"battle", "0", "1.5"}, "battle CHARA MODE: MODE must be an integer, not \"1.5\""},
        {{"battle", "2", "1"}, "battle: CHARA must be 0 or 1, not 2"},
        {{"comic"}, "usage: comic N"},
        {{"title", "now"}, "usage: title"},
        {{"voice-set", "0"}, "voice-set: N must be 1 to 5, not 0"},
        {{"comic", "6"}, "comic: N must be 1 to 5, not 6"},
        {{"splash", "again"}, "usage: splash"},
    };
    for (const auto& [words, message] : cases) {
        // A fresh string for each row keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_EQ(SceneCatalog::create(words, &error), nullptr);
        EXPECT_EQ(error, message);
    }
    // Adding or removing a scene means changing this count.
    EXPECT_EQ(SceneCatalog::names().size(), 12u);
}

}  // namespace
