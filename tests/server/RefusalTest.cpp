#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "GameServer.h"
#include "HttpClient.h"
#include "RawConnection.h"

namespace {

// The one form of every refusal: a JSON object whose "error" says why, with "field" naming the
// part of the request at fault when there is one. Empty when `answer` has that form.
std::string formFault(const RawConnection::Answer& answer, const std::string& field) {
    if (answer.head.find("\r\nContent-Type: application/json") == std::string::npos) {
        return "not JSON: " + answer.head;
    }
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    if (!body.is_object() || !body.contains("error") || !body["error"].is_string() ||
        body["error"].get<std::string>().empty()) {
        return "no error text: " + answer.body;
    }
    if (body.value("field", "") != field) {
        return "field \"" + body.value("field", "") + "\", not \"" + field + "\"";
    }
    return {};
}

std::string postRanking(const std::string& body) {
    return "POST /ranking HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class Refusals : public testing::Test {
protected:
    void SetUp() override {
        GameServer::Options options;
        options.port = 0;
        options.limits.requestMs = 500;
        server_ = std::make_unique<GameServer>(options);
        std::string error;
        ASSERT_TRUE(server_->start(&error)) << error;
    }

    std::unique_ptr<GameServer> server_;
};

// Whoever refuses, the event server for a request it cannot read or the endpoints for one they
// will not serve, the client reads the same form.
TEST_F(Refusals, EveryRefusalHasTheOneJsonForm) {
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* field;
    };
    const Case cases[] = {
        {"a request line of one word", "GARBAGE\r\n\r\n", 400, ""},
        {"a header line without a colon", "GET / HTTP/1.1\r\nno colon\r\n\r\n", 400, ""},
        {"another version", "GET / HTTP/2.0\r\n\r\n", 505, ""},
        {"a chunked body",
         "POST /ranking HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411, ""},
        {"a 1 MB body", postRanking(std::string(1024 * 1024, '[')), 413, "body"},
        {"60 KB of nesting", postRanking(std::string(60 * 1024, '[')), 400, "body"},
        {"1000 levels of nesting", postRanking(std::string(1000, '[') + std::string(1000, ']')), 400, "body"},
        {"a head too large", "GET / HTTP/1.1\r\nX-Pad: " + std::string(9000, 'x') + "\r\n\r\n", 431, ""},
        {"a path that is not served", "GET /nothing HTTP/1.1\r\n\r\n", 404, ""},
        {"a method the path does not serve", "DELETE /ranking HTTP/1.1\r\n\r\n", 405, ""},
        {"a board of no heroine", "GET /ranking?chara=7 HTTP/1.1\r\n\r\n", 400, "chara"},
        {"a request never finished", "GET /zelvo/unixtime.php HTTP/1.1\r\n", 408, ""},
    };
    for (const Case& c : cases) {
        RawConnection connection(server_->port());
        ASSERT_TRUE(connection.connected());
        connection.send(c.bytes);
        if (c.status != 408) {
            connection.halfClose();  // else the server waits a while for the end of a refused client
        }
        const auto answers = RawConnection::answersIn(connection.readToEnd(3000));
        ASSERT_FALSE(answers.empty()) << c.what;
        EXPECT_EQ(answers[0].status, c.status) << c.what;
        EXPECT_EQ(formFault(answers[0], c.field), "") << c.what;
    }

    // The same through an ordinary client, which sends a large body only after asking.
    const HttpAnswer large =
        request(urlOf(server_->port(), "/ranking"), "POST", std::string(1024 * 1024, 'x'));
    EXPECT_EQ(large.status, 413);
    EXPECT_NE(large.headers.find("Content-Type: application/json"), std::string::npos) << large.headers;
    EXPECT_EQ(nlohmann::json::parse(large.body, nullptr, false).value("field", ""), "body") << large.body;
}

TEST_F(Refusals, ARequestHeldWhenTheServerStopsHearsWhyInTheSameForm) {
    server_->setSilent(true);
    RawConnection connection(server_->port());
    ASSERT_TRUE(connection.send("GET /zelvo/unixtime.php HTTP/1.1\r\n\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server_->stop();
    const auto answers = RawConnection::answersIn(connection.readToEnd(3000));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 503);
    EXPECT_EQ(formFault(answers[0], ""), "");
}

}  // namespace
