#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "GameServer.h"
#include "HttpClient.h"
#include "PostgresForTest.h"
#include "RankingStoreFactory.h"
#include "TestFolder.h"

namespace {

using nlohmann::json;

constexpr int64_t kNewYear2026 = 1767225600;  // 2026-01-01T00:00:00Z

// The same endpoint tests on each storage: SQLite in memory, and a PostgreSQL server of the
// test's own.
class RankingEndpointTest : public testing::TestWithParam<const char*> {
protected:
    // A skip or a failed ASSERT here returns at once, and googletest then leaves out the test
    // body, so no test runs without its server. db_ must be set before startServer reads it.
    void SetUp() override {
        if (std::string(GetParam()) == "postgresql") {
            if (PostgresForTest::binaries().empty()) {
                GTEST_SKIP() << "PostgreSQL binaries not installed (Debian package postgresql): "
                                "the PostgreSQL storage is not tested";
            }
            std::string error;
            postgres_ = std::make_unique<PostgresForTest>();
            ASSERT_TRUE(postgres_->start(&error)) << error;
            db_ = postgres_->url();
        }
        // With 0 no submission is refused for its rate: the bad-input test posts far more than ten
        // times without moving the clock and expects no 429.
        server_ = startServer(0);
    }

    // Starts a server on db_ and hands its ownership to the caller. Port 0 lets the system pick a
    // free port, so several servers can run side by side; port() tells which one it was. The clock
    // captures this fixture, so a server must not be used after its test.
    std::unique_ptr<GameServer> startServer(int submissionsPerMinute) {
        GameServer::Options options;
        options.port = 0;
        options.db = db_;
        options.openStore = RankingStoreFactory::open;
        options.submissionsPerMinute = submissionsPerMinute;
        auto server = std::make_unique<GameServer>(options);
        std::string error;
        // EXPECT, since ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(server->start(&error)) << error;
        server->setClock([this] { return now.load(); });
        return server;
    }

    HttpAnswer post(const json& body, GameServer* server = nullptr) { return postText(body.dump(), server); }
    // Sends the text as it stands, so that malformed JSON reaches the server too. A null server
    // means the fixture's own server_.
    HttpAnswer postText(const std::string& body, GameServer* server = nullptr) {
        return request(urlOf((server ? server : server_.get())->port(), "/ranking"), "POST", body);
    }
    // Reads one board and checks status and content type on the way, so callers look only at the
    // content. The last argument of parse turns exceptions off: a body that is not JSON gives a
    // discarded value.
    json board(int chara, int limit = 10, GameServer* server = nullptr) {
        const HttpAnswer answer =
            request(urlOf((server ? server : server_.get())->port(),
                          "/ranking?chara=" + std::to_string(chara) + "&limit=" + std::to_string(limit)));
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_NE(answer.headers.find("Content-Type: application/json"), std::string::npos);
        return json::parse(answer.body, nullptr, false);
    }

    // Declared before server_ and so destroyed after it: the server is gone before its PostgreSQL
    // is stopped and its folder removed.
    std::unique_ptr<PostgresForTest> postgres_;
    std::string db_ = ":memory:";
    std::unique_ptr<GameServer> server_;
    // Atomic because the server reads it on a thread of its own while the test thread may be
    // moving it.
    std::atomic<int64_t> now{kNewYear2026};
};

json submission(const char* player, const char* name, int chara, int64_t score) {
    return {{"player", player}, {"name", name}, {"chara", chara}, {"score", score}};
}

TEST_P(RankingEndpointTest, KeepsEachPlayersBestPerHeroineBestFirst) {
    struct Step {
        json body;
        int64_t best;  // the player's best that the answer reports
    };
    const Step steps[] = {
        {submission("p1", "Aki", 0, 100), 100},  {submission("p2", "ベン", 0, 300), 300},
        {submission("p1", "Aki2", 0, 50), 100},   // not better: the name follows, the score stays
        {submission("p3", "Cy", 0, 300), 300},    // a tie, later than p2's
        {submission("p1", "Aki2", 1, 999), 999},  // the other heroine's board is its own
        {submission("p4", "Dee", 0, 0), 0},
    };
    for (const Step& step : steps) {
        // The clock moves before the post, so the first step is dated 00:01:00 and the sixth
        // 00:06:00. The dates expected below follow from this.
        now += 60;
        const HttpAnswer answer = post(step.body);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const json expected = {
            {"chara", step.body["chara"]}, {"score", step.body["score"]}, {"best", step.best}};
        // The body is compared as text. nlohmann::json sorts object keys and dumps without spaces,
        // so the first answer must read {"best":100,"chara":0,"score":100}.
        EXPECT_EQ(answer.body, expected.dump());
    }

    const json first = board(0);
    EXPECT_EQ(first["chara"], 0);
    // Two scores of 300 share rank 1 with the earlier one first, and the next player gets rank 3,
    // not 2. Aki2 keeps the date 00:01:00 of the score of 100, although the name came with the
    // third step at 00:03:00. A score of 0 is listed like any other.
    const json expected = json::parse(R"([
        {"rank": 1, "name": "ベン", "score": 300, "date": "2026-01-01T00:02:00Z"},
        {"rank": 1, "name": "Cy", "score": 300, "date": "2026-01-01T00:04:00Z"},
        {"rank": 3, "name": "Aki2", "score": 100, "date": "2026-01-01T00:01:00Z"},
        {"rank": 4, "name": "Dee", "score": 0, "date": "2026-01-01T00:06:00Z"}])");
    EXPECT_EQ(first["entries"], expected) << first.dump();
    EXPECT_EQ(board(0, 2)["entries"].size(), 2u);
    EXPECT_EQ(board(1)["entries"], json::parse(R"([{"rank": 1, "name": "Aki2", "score": 999,
                                                    "date": "2026-01-01T00:05:00Z"}])"));
}

TEST_P(RankingEndpointTest, BadInputGets400NamingTheFieldAndChangesNothing) {
    ASSERT_EQ(post(submission("p1", "Aki", 0, 100)).status, 200);
    const json before = board(0, 100);

    const std::string seventeen = "あいうえおかきくけこさしすせそたち";
    struct Case {
        std::string body;
        const char* field;
    };
    const Case cases[] = {
        {R"({"player":"p2","name":"B","chara":0,"score":-1})", "score"},
        {R"({"player":"p2","name":"B","chara":0,"score":3.5})", "score"},
        {R"({"player":"p2","name":"B","chara":0,"score":"100"})", "score"},
        {R"({"player":"p2","name":"B","chara":0,"score":9007199254740992})", "score"},
        {R"({"player":"p2","name":"B","chara":0})", "score"},
        {R"({"player":"p2","name":"B","chara":2,"score":5})", "chara"},
        {R"({"player":"p2","name":"B","chara":-1,"score":5})", "chara"},
        {R"({"player":"p2","name":"B","chara":"0","score":5})", "chara"},
        {R"({"player":"p2","name":"B","score":5})", "chara"},
        {R"({"player":"p2","name":"","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":")" + seventeen + R"(","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"a\u0001b","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"a\nb","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"a\u0085b","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"a\u007fb","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":7,"chara":0,"score":5})", "name"},
        {R"({"player":"p2","chara":0,"score":5})", "name"},
        {R"({"player":"","name":"B","chara":0,"score":5})", "player"},
        {R"({"player":"p 2","name":"B","chara":0,"score":5})", "player"},
        {R"({"name":"B","chara":0,"score":5})", "player"},
        {R"({"player":"p2","name":"B","chara":0,"score":5,"pad":")" + std::string(1000, 'x') + "\"}", "body"},
        {"not json", "body"},
        {R"({"player":"p2","name":"B","chara":0,"score":5)", "body"},
        {"[1, 2]", "body"},
        {"", "body"},
        {"{\"player\":\"p2\",\"name\":\"\xff\xfe\",\"chara\":0,\"score\":5}", "body"},  // not UTF-8
        // A key given twice would be read as its last value, whatever a client showed first.
        {R"({"player":"p2","name":"B","chara":0,"score":1,"score":999999})", "score"},
        {R"({"player":"p2","player":"p3","name":"B","chara":0,"score":1})", "player"},
        {R"({"player":"p2","name":"B","name":"C","chara":0,"score":1})", "name"},
        {R"({"player":"p2","name":"B","chara":0,"chara":1,"score":1})", "chara"},
        {R"({"player":"p2","name":"B","chara":0,"score":1,"pad":{"a":1,"a":2}})", "pad"},
        {R"({"player":"p2","name":"B","chara":0,"score":1,"":1,"":2})", "body"},
        {R"({"player":"p2","name":"B:\"x\":","chara":0,"score":1,"score":2})", "score"},
        // Names that show nothing: spaces, ideographic and no-break spaces, zero-width
        // characters, joiners, a direction mark, a variation selector, the blank braille cell.
        {R"({"player":"p2","name":"   ","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"\u3000\u00a0","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"\u200b\u200c\u200d\u2060\ufeff","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":" \u200e\ufe0f \u2800","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"\u3164\u115f\uffa0","chara":0,"score":5})", "name"},
        {R"({"player":"p2","name":"\udb40\udc20","chara":0,"score":5})", "name"},  // a tag space
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = postText(c.body);
        EXPECT_EQ(answer.status, 400) << c.body;
        const json error = json::parse(answer.body, nullptr, false);
        EXPECT_EQ(error.value("field", ""), c.field) << c.body << " -> " << answer.body;
        EXPECT_FALSE(error.value("error", "").empty()) << c.body;
    }
    EXPECT_EQ(board(0, 100), before);
    EXPECT_TRUE(board(1, 100)["entries"].empty());

    // Sixteen characters of three bytes each are allowed: the limit counts characters.
    EXPECT_EQ(post(submission("p2", seventeen.substr(0, 16 * 3).c_str(), 0, 5)).status, 200);
    // Blanks around or inside a name that shows are kept as typed.
    EXPECT_EQ(postText(R"({"player":"p3","name":" A\u200dB ","chara":0,"score":5})").status, 200);

    const std::pair<const char*, const char*> queries[] = {
        {"", "chara"},
        {"chara=2", "chara"},
        {"chara=x", "chara"},
        {"chara=0&limit=0", "limit"},
        {"chara=0&limit=101", "limit"},
        {"chara=0&limit=-3", "limit"},
    };
    for (const auto& [query, field] : queries) {
        const HttpAnswer answer = request(urlOf(server_->port(), std::string("/ranking?") + query));
        EXPECT_EQ(answer.status, 400) << query;
        EXPECT_EQ(json::parse(answer.body, nullptr, false).value("field", ""), field) << query;
    }
}

TEST_P(RankingEndpointTest, MoreThanTenSubmissionsAMinuteFromOneAddressGet429) {
    // Uses the default limit, which the next line pins to ten, so a changed default fails there
    // and not somewhere in the loop.
    auto limited = startServer(GameServer::Options{}.submissionsPerMinute);
    ASSERT_EQ(GameServer::Options{}.submissionsPerMinute, 10);
    // The clock stands still, so these ten posts and the one after them fall into the same minute.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(post(submission("p1", "Aki", 0, i), limited.get()).status, 200) << i;
    }
    const HttpAnswer refused = post(submission("p1", "Aki", 0, 1000), limited.get());
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.headers.find("Retry-After: 60"), std::string::npos) << refused.headers;
    // The scores sent were 0 to 9, so the best is 9; a stored 1000 would replace it. Reading the
    // board must still give 200 although the address has used up its submissions.
    EXPECT_EQ(board(0, 10, limited.get())["entries"][0]["score"], 9) << "the refused one changed nothing";
}

TEST_P(RankingEndpointTest, ServersOnOneDatabaseShareTheBoard) {
    std::string folder;
    if (db_ == ":memory:") {
        // An in-memory database belongs to one server; two share a file.
        folder = freshTestFolder("shared");
        db_ = folder + "/ranking.sqlite";
        // Replaces the server that SetUp started in memory. It has to come after db_ is changed,
        // as startServer reads db_.
        server_ = startServer(0);
    }
    auto second = startServer(0);
    ASSERT_EQ(post(submission("p1", "Aki", 0, 120)).status, 200);
    ASSERT_EQ(post(submission("p2", "Ben", 0, 80), second.get()).status, 200);
    // Each server took one of the two submissions, and both must list both, so neither may answer
    // from what it alone has received.
    for (GameServer* server : {server_.get(), second.get()}) {
        const json entries = board(0, 10, server)["entries"];
        ASSERT_EQ(entries.size(), 2u) << entries.dump();
        EXPECT_EQ(entries[0]["name"], "Aki");
        EXPECT_EQ(entries[1]["name"], "Ben");
    }
    if (!folder.empty()) {
        // Both servers are destroyed before the folder that holds their database is removed.
        second.reset();
        server_.reset();
        std::filesystem::remove_all(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, RankingEndpointTest, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The parameter becomes the end of the test's name, as in "/sqlite".
                             // googletest accepts only unique names of letters, digits and
                             // underscores here.
                             return std::string(info.param);
                         });

}  // namespace
