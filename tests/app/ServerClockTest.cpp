/*
 * Sends real requests to a local server whose clock, replies and silence the tests control. The
 * fixture starts the server before reading its base URL, then makes that URL the global one that
 * serverUrl builds on. The tests cover exact answers, the size limit, failure, the time limit and
 * what the observer is told.
 */
#include "app/ServerClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "GameServer.h"

namespace {

class ServerClockTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        // The clock is read through the fixture's atomic, so a test can change the time while the
        // server runs, even if the server asks from another thread.
        server.setClock([this] { return now.load(); });
        setServerBaseUrl(server.baseUrl());
    }
    // The base URL and the observer are global and would outlive the test; the observer may also
    // hold references to a test's local variables.
    void TearDown() override {
        setServerBaseUrl("");
        setRequestObserver(nullptr);
    }

    // Returns whatever bytes arrived even when the request failed, so a test can look at a refused
    // answer too.
    std::string ask(const char* path, bool* ok) {
        std::vector<char> buffer;
        *ok = getServerDate(serverUrl(path), buffer);
        return std::string(buffer.begin(), buffer.end());
    }

    GameServer server{GameServer::Options{"127.0.0.1", 0, "Asia/Tokyo"}};
    std::atomic<int64_t> now{1767225600};
};

TEST_F(ServerClockTest, TimeAnswerIsExactlyTheDigits) {
    std::vector<char> buffer;
    ASSERT_TRUE(getServerDate(serverUrl(kServerTimePath), buffer));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "1767225600");
    EXPECT_EQ(buffer.size(), 10u);
}

TEST_F(ServerClockTest, DayAnswerIsTheServersZone) {
    now = 1767225600 + 15 * 3600 + 30;  // 00:00:30 on 2 January in Tokyo, still the 1st in UTC
    bool ok = false;
    // Tokyo is nine hours ahead of UTC, so 15:00:30 UTC is already past midnight there. A day
    // taken in UTC would give 20260101.
    EXPECT_EQ(ask(kServerDayPath, &ok), "20260102");
    EXPECT_TRUE(ok);
}

TEST_F(ServerClockTest, StatusIsIgnoredOnlyTheBodyCounts) {
    struct Case {
        int status;
        std::string body;
        bool ok;
    };
    const Case cases[] = {
        {200, "", false},
        {500, "<html>Internal Server Error</html>", true},
        {404, "missing", true},
        // The answer limit itself still fits; one byte more is refused.
        {200, std::string(kServerAnswerLimit, '7'), true},
        {200, std::string(kServerAnswerLimit + 1, '7'), false},
    };
    for (const Case& c : cases) {
        server.setReply(kServerTimePath, c.status, c.body);
        // Starting from the opposite of the expected result means the check passes just when the
        // flag was really written.
        bool ok = !c.ok;
        const std::string body = ask(kServerTimePath, &ok);
        EXPECT_EQ(ok, c.ok) << c.status << " with " << c.body.size() << " bytes";
        if (c.ok) {
            EXPECT_EQ(body, c.body);
        } else {
            EXPECT_LE(body.size(), kServerAnswerLimit);
        }
    }
}

TEST_F(ServerClockTest, LimitCountsWhatTheBufferAlreadyHeld) {
    // Callers pass an empty buffer; one already past the limit must not wrap the count around.
    std::vector<char> buffer(kServerAnswerLimit + 1, '0');
    EXPECT_FALSE(getServerDate(serverUrl(kServerTimePath), buffer));
    // The size is unchanged, so a refused request neither appends to the caller's bytes nor cuts
    // them down.
    EXPECT_EQ(buffer.size(), kServerAnswerLimit + 1);
}

TEST_F(ServerClockTest, RefusedOrMissingServerFails) {
    ASSERT_TRUE(server.setListening(false));
    bool ok = true;
    ask(kServerTimePath, &ok);
    EXPECT_FALSE(ok);

    setServerBaseUrl("");  // no server configured at all
    // With an empty base the URL is the bare path, which names no host to connect to.
    EXPECT_EQ(serverUrl(kServerDayPath), "/zelvo/date.php");
    ask(kServerDayPath, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(ServerClockTest, SilentServerTimesOutAfterThreeSeconds) {
    server.setSilent(true);
    // The steady clock does not jump when the system time is set, so the measured wait stays true.
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    ask(kServerTimePath, &ok);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(ok);
    // Loose bounds: it waits for the limit, and the limit does end the wait.
    EXPECT_GT(waited, 2.5);
    EXPECT_LT(waited, 10.0);
    server.setSilent(false);
}

TEST_F(ServerClockTest, ObserverHearsEveryRequest) {
    std::vector<std::pair<std::string, bool>> heard;
    setRequestObserver([&](const std::string& url, bool ok) { heard.emplace_back(url, ok); });
    std::vector<char> buffer;
    getServerDate(serverUrl(kServerTimePath), buffer);
    // An empty body counts as a failure, which lets the observer hear one success and one failure.
    server.setReply(kServerDayPath, 200, "");
    buffer.clear();
    getServerDate(serverUrl(kServerDayPath), buffer);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(server.baseUrl() + "/zelvo/unixtime.php", true));
    EXPECT_EQ(heard[1], std::make_pair(server.baseUrl() + "/zelvo/date.php", false));
}

}  // namespace
