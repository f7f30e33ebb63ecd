#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/LineBreaker.h"

namespace {

// One unit a character (a UTF-8 sequence), so that the cases read as widths.
float characters(const std::string& text) {
    float count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

TEST(LineBreaker, BreaksAtNewlinesBlanksAndBetweenJapaneseCharacters) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 0, {""}},
        {"one\ntwo\r\n\nthree", 0, {"one", "two", "", "three"}},
        {"short", 10, {"short"}},
        {"the quick brown fox", 10, {"the quick", "brown fox"}},
        // A blank where the line is full is dropped, not carried to the next line.
        {"abcde fghij", 5, {"abcde", "fghij"}},
        // A word longer than the line is cut between characters.
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ハートを全回復しますか", 4, {"ハートを", "全回復し", "ますか"}},
        {"少女魂 ３個 を使用して\n全回復", 6, {"少女魂 ３個", "を使用して", "全回復"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<engine::BrokenLine> lines = engine::breakLines(c.text, c.maxWidth, characters);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i]);
            EXPECT_EQ(lines[i].width, characters(c.lines[i]));
        }
    }
}

}  // namespace
