#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameServer.h"
#include "RawConnection.h"

namespace {

constexpr int64_t kNewYear2026 = 1767225600;  // 2026-01-01T00:00:00Z

std::string post(const std::string& player, int score) {
    const std::string body =
        nlohmann::json{{"player", player}, {"name", "n"}, {"chara", 0}, {"score", score}}.dump();
    return "POST /ranking HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A client that sends its requests and shuts its side at once (sendall, then shutdown(SHUT_WR))
// still hears every answer to what it sent whole, in order, and then the server's end. The
// request and the end often arrive in one read; each case runs many times to meet that.
TEST(HalfClosedClients, EveryWholeRequestBeforeTheEndIsAnswered) {
    GameServer::Options options;
    options.port = 0;
    options.submissionsPerMinute = 0;
    GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.setClock([] { return kNewYear2026; });

    const std::string time = "GET /zelvo/unixtime.php HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> statuses;  // of the answers, in order
    };
    int player = 0;
    for (int round = 0; round < 20; ++round) {
        const Case cases[] = {
            {"one request", time, {200}},
            {"two pipelined", time + "GET /nothing HTTP/1.1\r\n\r\n", {200, 404}},
            {"a submission", post("half" + std::to_string(player++), 10), {200}},
            {"a submission and a request after it",
             post("half" + std::to_string(player++), 10) + time,
             {200, 200}},
            {"a request and half of one", time + "GET /zelvo/da", {200}},
            {"nothing", "", {}},
        };
        for (const Case& c : cases) {
            RawConnection connection(server.port());
            ASSERT_TRUE(connection.connected());
            ASSERT_TRUE(connection.send(c.bytes));
            connection.halfClose();
            bool closed = false;
            const auto answers = RawConnection::answersIn(connection.readToEnd(3000, &closed));
            EXPECT_TRUE(closed) << c.what << ": the server closes after the last answer";
            ASSERT_EQ(answers.size(), c.statuses.size()) << c.what << " (round " << round << ")";
            for (size_t i = 0; i < answers.size(); ++i) {
                EXPECT_EQ(answers[i].status, c.statuses[i]) << c.what << ", answer " << i;
            }
            if (!answers.empty() && c.statuses[0] == 200 && c.bytes.rfind("GET", 0) == 0) {
                EXPECT_EQ(answers[0].body, "1767225600") << c.what;
            }
        }
    }

    // Every submission sent that way was stored.
    RawConnection board(server.port());
    ASSERT_TRUE(board.send("GET /ranking?chara=0&limit=100 HTTP/1.1\r\nConnection: close\r\n\r\n"));
    const auto answers = RawConnection::answersIn(board.readToEnd(3000));
    ASSERT_EQ(answers.size(), 1u);
    const auto entries = nlohmann::json::parse(answers[0].body, nullptr, false)["entries"];
    EXPECT_EQ(entries.size(), static_cast<size_t>(player)) << answers[0].body;
}

}  // namespace
