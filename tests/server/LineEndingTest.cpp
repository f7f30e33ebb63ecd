#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "GameServer.h"
#include "RawConnection.h"

namespace {

// A client whose lines end in a bare LF is answered at once on its kept-alive connection, not
// after the request time with a 408.
TEST(LineEndings, ARequestInBareLineFeedsIsAnsweredAtOnce) {
    GameServer::Options options;
    options.port = 0;
    GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.setClock([] { return int64_t{1767225600}; });

    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send("GET /zelvo/unixtime.php HTTP/1.1\nHost: x\n\n"));
    const auto start = std::chrono::steady_clock::now();
    std::string text;
    while (RawConnection::answersIn(text).empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        text += connection.readToEnd(100);
    }
    const auto answers = RawConnection::answersIn(text);
    ASSERT_EQ(answers.size(), 1u) << text;
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "1767225600");
}

}  // namespace
