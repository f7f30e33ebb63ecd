/*
 * Checks how the request parser splits a byte buffer into a request, a wait for more bytes or a
 * refusal with an HTTP status. Each test hands whole buffers to one helper, which makes a single
 * parser call with fresh outputs, so no state passes between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "HttpRequestParser.h"

namespace {

using Result = HttpRequestParser::Result;

struct Parsed {
    Result result;
    HttpRequest request;
    size_t used = 0;
    int status = 0;
};

Parsed parse(const std::string& bytes) {
    // Value-initialised, so a status the parser leaves alone reads as 0; the keep-alive answer is
    // dropped.
    Parsed parsed{};
    bool keepAlive = true;
    parsed.result =
        HttpRequestParser::parse(bytes, {}, &parsed.request, &keepAlive, &parsed.used, &parsed.status);
    return parsed;
}

// Lines may end in CRLF or in a bare LF, which HTTP/1.1 lets a server accept; a head ended that
// way is read at once, never left waiting for a CRLF blank line that will not come.
TEST(HttpRequestParser, LinesEndInCrLfOrABareLf) {
    const std::string body = "{\"a\":1}";
    for (const std::string& head :
         {std::string("POST /ranking?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 7\r\n\r\n"),
          std::string("POST /ranking?x=1 HTTP/1.1\nHost: h\nContent-Length: 7\n\n"),
          std::string("POST /ranking?x=1 HTTP/1.1\r\nHost: h\nContent-Length: 7\r\n\n"),
          std::string("POST /ranking?x=1 HTTP/1.1\nHost: h\r\nContent-Length: 7\n\r\n")}) {
        // The tail belongs to a following request and must stay unconsumed: with the all-LF head,
        // 54 bytes of head and 7 of body make used 61, not 70.
        const Parsed parsed = parse(head + body + "GET /next");
        ASSERT_EQ(parsed.result, Result::Done) << head;
        EXPECT_EQ(parsed.request.method, "POST");
        EXPECT_EQ(parsed.request.path, "/ranking");
        EXPECT_EQ(parsed.request.query, "x=1");
        // Sent as "Host" and looked up in lower case; the value must carry neither the space
        // before it nor a CR.
        EXPECT_EQ(parsed.request.header("host"), "h") << head;
        EXPECT_EQ(parsed.request.body, body) << head;
        EXPECT_EQ(parsed.used, head.size() + body.size()) << head;
    }
}

TEST(HttpRequestParser, UnfinishedHeadsWaitAndAmbiguousOnesAreRefused) {
    struct Case {
        const char* bytes;
        Result result;
        int status;  // when Bad
    };
    // In the waiting rows a last lone CR may still become the blank line's CRLF, and a body has 3
    // of its 5 bytes. The 413 row sends no body: the declared length alone refuses it.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nHost: h\r\n", Result::NeedMore, 0},
        {"GET / HTTP/1.1\nHost: h\n", Result::NeedMore, 0},
        {"GET / HTTP/1.1\r\nHost: h\r\n\r", Result::NeedMore, 0},
        {"POST / HTTP/1.1\nContent-Length: 5\n\nabc", Result::NeedMore, 0},
        // A CR that ends no line would split the head differently for another reader.
        {"GET / HTTP/1.1\rHost: h\r\n\r\n", Result::Bad, 400},
        {"GET / HTTP/1.1\r\nHost: h\rX-Other: 1\r\n\r\n", Result::Bad, 400},
        {"GET / HTTP/1.1\r\nHost: h\r\r\n\r\n", Result::Bad, 400},
        {"GET / HTTP/1.1\n Folded: 1\n\n", Result::Bad, 400},
        {"\nGET / HTTP/1.1\n\n", Result::Bad, 400},
        {"GET / HTTP/1.1\nContent-Length: 1\nContent-Length: 2\n\n", Result::Bad, 400},
        {"GET / HTTP/3\n\n", Result::Bad, 505},
        {"POST / HTTP/1.1\nTransfer-Encoding: chunked\n\n", Result::Bad, 411},
        {"POST / HTTP/1.1\nContent-Length: 65537\n\n", Result::Bad, 413},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.bytes);
        EXPECT_EQ(parsed.result, c.result) << c.bytes;
        if (c.result == Result::Bad) {
            EXPECT_EQ(parsed.status, c.status) << c.bytes;
        }
    }
    // This header line never ends, so its size alone must bring the refusal instead of a wait for
    // more.
    EXPECT_EQ(parse("GET / HTTP/1.1\nX: " + std::string(9000, 'x')).status, 431);
}

}  // namespace
