/*
 * Tests GameServer over real HTTP on the loopback address: its clock and time zone, methods,
 * overrides, listening, held requests and failed starts. The fixture starts a fresh server for
 * each test and gives it a clock that the test moves by writing to a shared variable. Tests that
 * need a request to hang send it from a second thread while the main one changes the server's
 * state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "GameServer.h"
#include "HttpClient.h"
#include "ServerOptions.h"

namespace {

constexpr int64_t kNewYear2026 = 1767225600;  // 2026-01-01T00:00:00Z

// What the tests need of a reply. When no answer came, reached is false, so a refused or timed-out
// request is not taken for an HTTP error.
struct Answer {
    bool reached = false;
    int status = 0;
    std::string body;
};

Answer get(int port, const std::string& path, int timeoutMs = 2000) {
    const HttpAnswer reply = request(urlOf(port, path), "GET", "", timeoutMs);
    return Answer{reply.reached, static_cast<int>(reply.status), reply.body};
}

// Port 0 lets the system pick a free port, so tests ask server.port() for the real one. The clock
// is an atomic because the test changes it while the server may be reading it on another thread.
class GameServerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        server.setClock([this] { return now.load(); });
    }

    GameServer server{serverOptions("127.0.0.1", 0, "Asia/Tokyo")};
    std::atomic<int64_t> now{kNewYear2026};
};

TEST_F(GameServerTest, AnswersDayAndTimeFromItsClock) {
    EXPECT_NE(server.port(), 0);
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));

    const Answer time = get(server.port(), "/zelvo/unixtime.php");
    EXPECT_EQ(time.status, 200);
    EXPECT_EQ(time.body, "1767225600");

    // 14:59:59 UTC is still New Year's Day in Tokyo; a second later it is the 2nd.
    now = kNewYear2026 + 15 * 3600 - 1;
    EXPECT_EQ(get(server.port(), "/zelvo/date.php").body, "20260101");
    // Tokyo is nine hours ahead of UTC: 15:00 there is midnight here, so the day changes exactly
    // at this second.
    now = kNewYear2026 + 15 * 3600;
    EXPECT_EQ(get(server.port(), "/zelvo/date.php").body, "20260102");

    EXPECT_EQ(get(server.port(), "/zelvo/other.php").status, 404);
}

TEST_F(GameServerTest, MethodsItDoesNotServeGet405WithAllow) {
    const std::pair<const char*, const char*> cases[] = {{"/zelvo/date.php", "POST"},
                                                         {"/zelvo/unixtime.php", "DELETE"},
                                                         {"/ranking", "PUT"},
                                                         {"/ranking.html", "POST"}};
    for (const auto& [path, method] : cases) {
        const HttpAnswer reply = request(urlOf(server.port(), path), method, "{}");
        EXPECT_EQ(reply.status, 405) << method << " " << path;
        // Only the start of the list is compared, so a path that takes further methods, as
        // /ranking takes POST, passes too.
        EXPECT_NE(reply.headers.find("Allow: GET, HEAD"), std::string::npos) << reply.headers;
    }
    // HEAD answers like GET, without the body.
    const HttpAnswer head = request(urlOf(server.port(), "/zelvo/unixtime.php"), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    // The length is that of the body GET would send: "1767225600" has ten digits.
    EXPECT_NE(head.headers.find("Content-Length: 10"), std::string::npos) << head.headers;
}

TEST_F(GameServerTest, FixedDayAndRepliesOverrideTheClock) {
    server.setDay("20991231");
    EXPECT_EQ(get(server.port(), "/zelvo/date.php").body, "20991231");
    // Without a fixed day the date comes from the clock again, which still stands at New Year.
    server.setDay(std::nullopt);
    EXPECT_EQ(get(server.port(), "/zelvo/date.php").body, "20260101");

    server.setReply("/zelvo/unixtime.php", 500, "<html>oops</html>");
    const Answer broken = get(server.port(), "/zelvo/unixtime.php");
    EXPECT_EQ(broken.status, 500);
    EXPECT_EQ(broken.body, "<html>oops</html>");
    // A set reply covers its own path only; the date goes on as before.
    EXPECT_EQ(get(server.port(), "/zelvo/date.php").body, "20260101");
    server.clearReply("/zelvo/unixtime.php");
    EXPECT_EQ(get(server.port(), "/zelvo/unixtime.php").body, "1767225600");
}

TEST_F(GameServerTest, StopsAndResumesListeningOnTheSamePort) {
    // Remembered before the pause: the options ask for port 0, so a plain new bind could end up on
    // another port.
    const int port = server.port();
    ASSERT_TRUE(server.setListening(false));
    EXPECT_FALSE(get(port, "/zelvo/unixtime.php").reached);
    ASSERT_TRUE(server.setListening(true));
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(get(port, "/zelvo/unixtime.php").body, "1767225600");
}

TEST_F(GameServerTest, SilenceHoldsRequestsUntilLifted) {
    server.setSilent(true);
    // The server never answers here; the client gives up after 300 ms.
    EXPECT_FALSE(get(server.port(), "/zelvo/unixtime.php", 300).reached);

    // A request held while silence is lifted gets its answer.
    Answer late;
    std::thread client([&] { late = get(server.port(), "/zelvo/unixtime.php", 5000); });
    // Time for the request to arrive and be held; sent after the silence is lifted, it would prove
    // nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.setSilent(false);
    // The join also makes it safe to read the answer that the client's thread wrote.
    client.join();
    EXPECT_EQ(late.body, "1767225600");
}

TEST_F(GameServerTest, StopLetsGoOfAHeldRequest) {
    server.setSilent(true);
    std::thread client([&] { get(server.port(), "/zelvo/unixtime.php", 5000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.stop();  // returns instead of waiting for the held request forever
    client.join();
    EXPECT_FALSE(get(server.port(), "/zelvo/unixtime.php", 300).reached);
}

TEST(GameServerStart, ReportsBadZoneAndBusyPort) {
    std::string error;
    GameServer badZone(serverOptions("127.0.0.1", 0, "Mars/Olympus"));
    EXPECT_FALSE(badZone.start(&error));
    EXPECT_NE(error.find("Mars/Olympus"), std::string::npos) << error;

    GameServer first(serverOptions("127.0.0.1", 0, "UTC"));
    ASSERT_TRUE(first.start(&error)) << error;
    GameServer second(serverOptions("127.0.0.1", first.port(), "UTC"));
    // Emptied so that the check below sees only what the second server reports.
    error.clear();
    // The first server is still in scope and holds the port, so the second cannot bind it.
    EXPECT_FALSE(second.start(&error));
    EXPECT_NE(error.find(std::to_string(first.port())), std::string::npos) << error;
}

}  // namespace
