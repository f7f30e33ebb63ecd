#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/SavedState.h"
#include "app/ServerClock.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "progression/GameLife.h"

namespace {

using Hearts = GameLife::Hearts;

TEST(LifeRules, CreditTurnsWholeIntervalsIntoHeartsAndStaysInRange) {
    struct Case {
        Hearts before;
        long long elapsed;
        Hearts after;
    };
    const Case cases[] = {
        {{4, 600}, 1000, {5, 0}},       // one interval fills the set; the rest is dropped
        {{3, 300}, 200, {3, 100}},      // the countdown shortens
        {{3, 100}, 200, {3, 0}},        // run out: settled by the next tick, never below 0
        {{1, 400}, 7200, {5, 0}},       // eight intervals, clamped at five
        {{2, 500}, -3600, {2, 500}},    // a clock that ran ahead credits nothing
        {{6, 0}, 0, {5, 0}},            // the extra heart of an unclosed battle, clamped away
        {{0, 900}, 1LL << 40, {5, 0}},  // decades offline do not overflow the count
        {{2, 900}, 899, {2, 1}},       {{2, 900}, 900, {3, 900}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameLife::credit(c.before, c.elapsed), c.after)
            << c.before.lifeCount << " hearts, " << c.before.leftTime << " s left, " << c.elapsed << " s";
    }
}

TEST(LifeRules, TickReturnsOneHeartPerSettledCountdown) {
    EXPECT_EQ(GameLife::tick({3, 100}), (Hearts{3, 99}));
    EXPECT_EQ(GameLife::tick({3, 1}), (Hearts{4, 900}));
    // However deep the deficit, one tick returns one heart and starts a fresh interval.
    EXPECT_EQ(GameLife::tick({3, -500}), (Hearts{4, 900}));
    EXPECT_EQ(GameLife::tick({4, 1}), (Hearts{5, 0}));
}

TEST(LifeRules, SpendingDiffersOnlyOutsideTheNormalRange) {
    struct Case {
        Hearts before;
        bool charaSelect;
        Hearts after;
        bool startsCountdown;
    };
    const Case cases[] = {
        {{5, 0}, false, {4, 900}, true},
        {{5, 0}, true, {4, 900}, true},
        // A spend while recovering leaves the running countdown alone.
        {{3, 420}, false, {2, 420}, false},
        {{3, 420}, true, {2, 420}, false},
        // Character select lifts a count below 0 to a full set first; the battle does not.
        {{-1, 0}, true, {4, 900}, true},
        {{-1, 0}, false, {-2, 0}, false},
        {{6, 0}, true, {5, 900}, true},
    };
    for (const Case& c : cases) {
        const GameLife::Spent spent =
            GameLife::spend(c.before, c.charaSelect ? GameLife::kCharaSelect : GameLife::kBattle);
        EXPECT_EQ(spent.hearts, c.after) << c.before.lifeCount << (c.charaSelect ? " select" : " battle");
        EXPECT_EQ(spent.startsCountdown, c.startsCountdown) << c.before.lifeCount;
    }
}

// What each screen makes of a stored count outside 0..5: character select sets a count below 0
// to five (its useLife spends one of them); the results keep it at none left.
TEST(LifeRules, ReadingKeepsTheStoredCountInRangeEachScreenItsOwnWay) {
    struct Case {
        int stored;
        bool charaSelect;
        int read;
    };
    const Case cases[] = {
        {-1, true, 5}, {-7, true, 5}, {-1, false, 0}, {-7, false, 0},
        {9, true, 5},  {9, false, 5}, {3, true, 3},   {3, false, 3},
    };
    for (const Case& c : cases) {
        engine::HeadlessPlatform platform;
        SavedState::set(SavedState::lifeCount, c.stored);
        const Hearts hearts = GameLife::read(c.charaSelect ? GameLife::kCharaSelect : GameLife::kBattle);
        EXPECT_EQ(hearts.lifeCount, c.read) << c.stored << (c.charaSelect ? " select" : " battle");
    }
}

TEST(LifeRules, TimerDigitsReadMinutesAndSeconds) {
    EXPECT_EQ(GameLife::timerDigits(900), (std::array<int, 4>{1, 5, 0, 0}));
    EXPECT_EQ(GameLife::timerDigits(99), (std::array<int, 4>{0, 1, 3, 9}));
    EXPECT_EQ(GameLife::timerDigits(599), (std::array<int, 4>{0, 9, 5, 9}));
    EXPECT_EQ(GameLife::countText(3), "3/5");
}

TEST(ServerAnswers, TimeAnswerMustStateAPositiveTime) {
    struct Case {
        std::string body;
        std::optional<long long> seconds;
    };
    const Case cases[] = {
        {"1767225600", 1767225600},
        {" \t\n1767225600\r\n", 1767225600},
        {"0001767225600", 1767225600},
        // Only a body of digits is a time: an error page that starts with digits, a sign, an
        // exponent or full-width digits would otherwise be kept as the time of the save.
        {"+1767225600", std::nullopt},
        {"1767225600<br>", std::nullopt},
        {"404 page not found", std::nullopt},
        {"1e308", std::nullopt},
        {"1767225600 1", std::nullopt},
        {"\xef\xbc\x91\xef\xbc\x97", std::nullopt},  // "１７"
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
        {"<html>oops</html>", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"-", std::nullopt},
        {"  +x1", std::nullopt},
        {"99999999999999999999999", std::nullopt},  // past any clock
        {std::string("17\0 67", 6), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerClock::parseUnixTime(c.body), c.seconds) << '"' << c.body << '"';
    }
}

TEST(ServerAnswers, DayAnswerIsExactlyEightDigits) {
    EXPECT_EQ(ServerClock::parseDay("20260314"), std::optional<std::string>("20260314"));
    for (const std::string body : {"", "2026031", "202603140", "2026031x", "20260314\n", " 20260314",
                                   "<html>oops</html>", "-2026031"}) {
        EXPECT_EQ(ServerClock::parseDay(body), std::nullopt) << '"' << body << '"';
    }
}

}  // namespace
