#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameServer.h"

namespace {

// The day the page's runner answers must be the one the native runner's embedded server answers
// (server/TimeZone, Asia/Tokyo): around Tokyo's midnight, at leap days and far from the epoch.
TEST(SimGameServer, TokyoDayAroundMidnightsAndLeapDays) {
    const std::pair<long long, const char*> cases[] = {
        {0, "19700101"},           // 09:00 in Tokyo
        {1767225600, "20260101"},  // the runner's start: 09:00 on New Year's Day
        {1767193199, "20251231"},  // 23:59:59 in Tokyo on New Year's Eve
        {1767193200, "20260101"},  // Tokyo's midnight, 15:00 UTC the day before
        {1709132400, "20240229"},  // a leap day starts in Tokyo
        {1709218799, "20240229"},  // and ends
        {951750000, "20000229"},   // the leap day of a century divisible by 400
        {4102412400, "21000101"},  // 2100 is no leap year: March follows February 28
        {4107509999, "21000228"}, {4107510000, "21000301"},
    };
    for (const auto& [seconds, day] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(GameServer::tokyoDay(seconds), day);
    }
}

TEST(SimGameServer, AnswersAsTheEmbeddedServerAndStaysQuietWhenToldTo) {
    GameServer server({});
    const std::string base = GameServer::kBaseUrl;
    long long now = 1767225600;
    server.setClock([&now] { return now; });
    EXPECT_FALSE(GameServer::answer(base + "/zelvo/unixtime.php")) << "nothing answers before start";
    std::string error;
    ASSERT_TRUE(server.start(&error));
    EXPECT_EQ(GameServer::answer(base + "/zelvo/unixtime.php"), "1767225600");
    EXPECT_EQ(GameServer::answer(base + "/zelvo/date.php?x=1"), "20260101");
    EXPECT_EQ(GameServer::answer(base + "/other"), "not found\n");
    EXPECT_FALSE(GameServer::answer("http://elsewhere/zelvo/date.php"));
    server.setDay("20300101");
    EXPECT_EQ(GameServer::answer(base + "/zelvo/date.php"), "20300101");
    server.setReply("/zelvo/unixtime.php", 500, "oops");
    EXPECT_EQ(GameServer::answer(base + "/zelvo/unixtime.php"), "oops");
    server.clearReply("/zelvo/unixtime.php");
    server.setSilent(true);
    EXPECT_FALSE(GameServer::answer(base + "/zelvo/unixtime.php"));
    server.setSilent(false);
    server.setListening(false);
    EXPECT_FALSE(GameServer::answer(base + "/zelvo/unixtime.php"));
    server.setListening(true);
    server.stop();
    EXPECT_FALSE(GameServer::answer(base + "/zelvo/unixtime.php"));
}

}  // namespace
