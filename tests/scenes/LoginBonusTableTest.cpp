/*
 * Checks the static functions of Title that turn a draw into a login bonus and tell a server's day
 * from other replies. The first two tests look at the draws 0 to 99 from two sides: the edges of
 * each band, then the count per key over the whole range. The last feeds isServerDay good and
 * broken bodies. No scene is created for any of this.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "scenes/Title.h"

namespace {

TEST(LoginBonusTable, EachDrawFallsInItsBand) {
    const struct {
        int q;
        const char* frame;
        const char* key;
    } cases[] = {
        {0, "bomb_gold.png", "bombGoldKey"},      {21, "bomb_gold.png", "bombGoldKey"},
        {22, "bomb_big.png", "bombBigKey"},       {43, "bomb_big.png", "bombBigKey"},
        {44, "bomb_sweep.png", "bombSweepKey"},   {65, "bomb_sweep.png", "bombSweepKey"},
        {66, "bomb_remote.png", "bombRemoteKey"}, {87, "bomb_remote.png", "bombRemoteKey"},
        {88, "bomb_energy.png", "bombEnergyKey"}, {99, "bomb_energy.png", "bombEnergyKey"},
    };
    for (const auto& c : cases) {
        const Title::LoginBonusItem& item = Title::loginBonusItem(c.q);
        EXPECT_STREQ(item.frame, c.frame) << c.q;
        EXPECT_EQ(item.key->name, c.key) << c.q;
    }
}

TEST(LoginBonusTable, OddsAre22PercentPerBombAnd12ForTheDrink) {
    std::map<std::string, int> count;
    // The edges alone would miss a stray draw inside a band; the full count catches it: 4 x 22 +
    // 12 = 100.
    for (int q = 0; q < 100; ++q) {
        ++count[Title::loginBonusItem(q).key->name];
    }
    const std::map<std::string, int> expected{{"bombGoldKey", 22},
                                              {"bombBigKey", 22},
                                              {"bombSweepKey", 22},
                                              {"bombRemoteKey", 22},
                                              {"bombEnergyKey", 12}};
    EXPECT_EQ(count, expected);
}

TEST(LoginBonusTable, OnlyEightDigitsAreAServerDay) {
    // Only the form counts, not the calendar: "20140000" passes with month and day 00. The last
    // body has eight bytes with a NUL among them; its literal is split because "\0101" would be
    // read as the octal escape \010 and a "1".
    const std::pair<std::string, bool> cases[] = {
        {"20270101", true},
        {"20140000", true},
        {"", false},
        {"2027010", false},
        {"202701011", false},
        {"20270101\n", false},
        {" 20270101", false},
        {"2027-1-1", false},
        {"<html>", false},
        {"<html><body>503</body></html>", false},
        {std::string("2027\0"
                     "101",
                     8),
         false},
    };
    for (const auto& [body, isDay] : cases) {
        EXPECT_EQ(Title::isServerDay(body), isDay) << '"' << body << '"';
    }
}

}  // namespace
