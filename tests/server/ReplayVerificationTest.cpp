#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "HttpClient.h"
#include "PostgresForTest.h"
#include "RankingStoreFactory.h"
#include "ReplayRules.h"
#include "TestFolder.h"

namespace {

using nlohmann::json;
using Verify = GameServer::Options::Verify;

// The opening every replay of these tests shares, as the desktop writes it.
const std::string kOpening =
    "# A battle recorded by zelvoria\n"
    "window 640 1280\n"
    "clock 1767225600\n"
    "store set bombGoldKey int 2\n"
    "store set soulKey int 0\n"
    "store set soundKey bool true\n";

// A battle of heroine `chara` in which she throws straight up now and then for a while, then
// lets the enemies take her treasures: it ends in the results.
std::string throwingBattle(int chara) {
    std::string text = kOpening + "scene battle " + std::to_string(chara) + " 9\nframes 90\n";
    for (int i = 0; i < 80; ++i) {
        const int x = 100 + (i * 37) % 440;
        text += "down 320 224\nmove 321 400\nup " + std::to_string(x) + " 1100\nframes 15\n";
    }
    return text + "frames 3000\n";
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n = 0;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
            out.append(chunk, n);
        }
        pclose(pipe);
    }
    return out;
}

// Where the runner itself leaves a script: the state of the running layer at its end, and
// whether the results are up. The runner is the reference the server's verdict must agree with.
struct RunnerEnd {
    json state;
    bool results = false;
};
RunnerEnd runnerEnd(const std::string& script) {
    const std::string path = testing::TempDir() + "zelvoria_replay_" + std::to_string(getpid()) + ".sim";
    std::ofstream(path) << script << "state\ntree 18\n";
    std::istringstream lines(run(std::string(ZELVORIA_SIM_PROGRAM) + " --quiet " + path));
    std::filesystem::remove(path);
    RunnerEnd end;
    std::string line;
    while (std::getline(lines, line)) {
        const json answer = json::parse(line, nullptr, false);
        if (answer.contains("state")) {
            end.state = answer["state"];
        }
        end.results = end.results || answer.contains("tree");
    }
    return end;
}

json submission(const std::string& player, int chara, int64_t score, int64_t combo,
                const std::string& replay) {
    return {{"player", player}, {"name", "Aki"},  {"chara", chara},
            {"score", score},   {"combo", combo}, {"replay", replay}};
}

struct Rule {
    const char* what;
    std::string text;
    const char* refusal;  // nullptr: accepted
};

TEST(ReplayRules, OnlyAPlayersInputGetsThrough) {
    const std::string battle = kOpening + "scene battle 0 9\n";
    const Rule rules[] = {
        {"a recorded battle",
         battle + "frames 60\ndown 320 224\nmove 330 300\nup 330 900\nframes 5\n"
                  "key back\nkey menu\nbackground\nframes 30\nforeground\ntap 1.5e2 -3\n",
         nullptr},
        {"comments and blank lines", "# hello\n\n" + battle + "frames 1 # one\n", nullptr},
        {"a saved key beyond the start", kOpening + "store set highscore int 5\nscene battle 0 9\n",
         "line 7: `store set highscore`: only the starting item counts, souls and sound may be set"},
        {"scripted draws", battle + "rand 1 2 3\n", "line 8: `rand` is not a player's input"},
        {"the runner's server", battle + "server off\n", "line 8: `server` is not a player's input"},
        {"a purchase", battle + "purchase ok soul.01\n", "line 8: `purchase` is not a player's input"},
        {"a second scene", battle + "scene title\n", "line 8: `scene` after the battle has started"},
        {"another first scene", kOpening + "scene title\n",
         "line 7: the one scene is `scene battle CHARA MODE`, CHARA 0 or 1"},
        {"a third heroine", kOpening + "scene battle 2 9\n",
         "line 7: the one scene is `scene battle CHARA MODE`, CHARA 0 or 1"},
        {"the runner's own player", battle + "autoplay 60\n", "line 8: `autoplay` is not a player's input"},
        {"a throw from anywhere", battle + "throw 0.5w 0.9h\n", "line 8: `throw` is not a player's input"},
        {"a shot written to a file", battle + "shot /tmp/x.png\n", "line 8: `shot` is not a player's input"},
        {"a store write after the start", battle + "store set soulKey int 3\n",
         "line 8: `store` after the battle has started"},
        {"a clock set after the start", battle + "clock 5\n", "line 8: `clock` after the battle has started"},
        {"more items than a player holds", "store set bombBigKey int 1000\nscene battle 0 9\n",
         "line 1: bombBigKey is an int from 0 to 999, what a player can hold"},
        {"more souls than a player holds", "store set soulKey int 10000\nscene battle 0 9\n",
         "line 1: soulKey is an int from 0 to 9999, what a player can hold"},
        {"a key set twice", "store set soulKey int 1\nstore set soulKey int 2\nscene battle 0 9\n",
         "line 2: `store set soulKey` twice"},
        {"a touch by the window's fraction", battle + "down 0.5w 0.2h\n", "line 8: `down` X Y, in points"},
        {"a touch at infinity", battle + "down inf 3\n", "line 8: `down` X Y, in points"},
        {"a quoted word", battle + "key \"back\"\n",
         "line 8: only plain words of printable ASCII, without quotes, are read"},
        {"frames before the battle", "frames 10\nscene battle 0 9\n",
         "line 1: `frames` before `scene battle`"},
        {"a touch before the battle", "down 1 2\nscene battle 0 9\n", "line 1: `down` before `scene battle`"},
        {"no battle", kOpening, "the replay starts no battle (`scene battle CHARA MODE`)"},
        {"longer than an hour", battle + "frames 200000\nframes 16001\n",
         "the replay is longer than 60 minutes of play"},
        {"a tiny window", "window 10 10\nscene battle 0 9\n",
         "line 1: `window W H` once, each from 160 to 4096"},
    };
    for (const Rule& rule : rules) {
        ReplayRules::Start start;
        std::string error;
        const bool ok = ReplayRules::check(rule.text, ReplayRules::Limits{}, &start, &error);
        if (rule.refusal == nullptr) {
            EXPECT_TRUE(ok) << rule.what << ": " << error;
        } else {
            EXPECT_FALSE(ok) << rule.what;
            EXPECT_EQ(error, rule.refusal) << rule.what;
        }
    }
}

TEST(ReplayRules, TheStartIsReadForTheBoard) {
    ReplayRules::Start start;
    std::string error;
    ASSERT_TRUE(
        ReplayRules::check("window 320 640\nstore set bombEnergyKey int 7\nstore set soulKey int 12\n"
                           "scene battle 1 9\nframes 30\nframes 31\n",
                           ReplayRules::Limits{}, &start, &error))
        << error;
    EXPECT_EQ(start.chara, 1);
    EXPECT_EQ(start.frameWide, 320);
    EXPECT_EQ(start.frames, 61);
    EXPECT_EQ(start.itemsJson(), R"({"gold":0,"big":0,"sweep":0,"remote":0,"energy":7,"souls":12})");
    ReplayRules::Limits small;
    small.maxBytes = 10;
    EXPECT_FALSE(ReplayRules::check(std::string(11, '#'), small, &start, &error));
    EXPECT_EQ(error, "the replay is larger than 10 bytes");
}

// A server that plays replays, on each storage.
class ReplayVerificationTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "postgresql") {
            if (PostgresForTest::binaries().empty()) {
                GTEST_SKIP() << "PostgreSQL binaries not installed (Debian package postgresql)";
            }
            std::string error;
            postgres_ = std::make_unique<PostgresForTest>();
            ASSERT_TRUE(postgres_->start(&error)) << error;
            db_ = postgres_->url();
        }
    }

    std::unique_ptr<GameServer> startServer(Verify verify, int threads = 2, size_t queue = 16) {
        GameServer::Options options;
        options.port = 0;
        options.db = db_;
        options.openStore = RankingStoreFactory::open;
        options.openReplays = RankingStoreFactory::openReplays;
        options.submissionsPerMinute = 0;
        options.verify = verify;
        options.verifier.worker = ZELVORIA_VERIFY_PROGRAM;
        options.verifier.threads = threads;
        options.verifier.queue = queue;
        auto server = std::make_unique<GameServer>(options);
        std::string error;
        EXPECT_TRUE(server->start(&error)) << error;
        return server;
    }

    static HttpAnswer post(GameServer& server, const json& body) {
        return request(urlOf(server.port(), "/ranking"), "POST", body.dump(), 30000);
    }
    static json board(GameServer& server, int chara) {
        return json::parse(request(urlOf(server.port(), "/ranking?chara=" + std::to_string(chara))).body,
                           nullptr, false);
    }

    std::unique_ptr<PostgresForTest> postgres_;
    std::string db_ = ":memory:";
};

TEST_P(ReplayVerificationTest, AGenuineReplayIsAcceptedAndSharedAnyOtherEndRefused) {
    const std::string replay = throwingBattle(0);
    const RunnerEnd end = runnerEnd(replay);
    ASSERT_TRUE(end.results) << "the test's battle must end in the results: " << end.state.dump();
    const int64_t score = end.state["score"].get<int64_t>();
    const int64_t combo = end.state["maxCombo"].get<int64_t>();
    ASSERT_GT(score, 0) << "the throws should hit something";

    auto server = startServer(Verify::require);
    const HttpAnswer accepted = post(*server, submission("p1", 0, score, combo, replay));
    ASSERT_EQ(accepted.status, 200) << accepted.body;
    const json answer = json::parse(accepted.body);
    EXPECT_EQ(answer["verified"], true);
    const std::string id = answer["replay"].get<std::string>();

    const json entries = board(*server, 0)["entries"];
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["replay"], id);
    EXPECT_EQ(entries[0]["verified"], true);
    EXPECT_EQ(entries[0]["combo"], combo);
    EXPECT_EQ(entries[0]["items"],
              json::parse(R"({"gold":2,"big":0,"sweep":0,"remote":0,"energy":0,"souls":0})"));
    const HttpAnswer shared = request(urlOf(server->port(), "/replay/" + id));
    EXPECT_EQ(shared.status, 200);
    EXPECT_EQ(shared.body, replay);
    const std::string page = request(urlOf(server->port(), "/ranking.html")).body;
    EXPECT_NE(page.find("<a href=\"/replay/" + id + "\">"), std::string::npos) << page;
    EXPECT_NE(page.find("金2"), std::string::npos);
    EXPECT_EQ(request(urlOf(server->port(), "/replay/0123456789abcdef0123456789abcdef")).status, 404);
    EXPECT_NE(request(urlOf(server->port(), "/replay/../ranking")).status, 200);

    const auto lineCount = std::count(replay.begin(), replay.end(), '\n');
    std::string cut;  // the first half of the battle's lines: it never reaches the results
    {
        std::istringstream lines(replay);
        std::string line;
        for (int i = 0; i < 150 && std::getline(lines, line); ++i) {
            cut += line + "\n";
        }
    }
    struct Forgery {
        const char* what;
        json body;
        const char* field;
        std::string refusal;
    };
    const Forgery forgeries[] = {
        {"one point more", submission("p2", 0, score + 1, combo, replay), "replay",
         "the replay ends with score " + std::to_string(score)},
        {"another combo", submission("p2", 0, score, combo + 1, replay), "replay",
         "the replay ends with combo " + std::to_string(combo)},
        {"another heroine's score", submission("p2", 1, score, combo, replay), "replay",
         "the replay is a battle of heroine 0"},
        {"a truncated replay", submission("p2", 0, score, combo, cut), "replay",
         "the replay does not end in the results"},
        {"a replay with scripted draws", submission("p2", 0, score, combo, replay + "rand 4\n"), "replay",
         "line " + std::to_string(lineCount + 1) + ": `rand` is not a player's input"},
        {"a replay that sets the high score",
         submission("p2", 0, score, combo, "store set highscore int 1\n" + replay), "replay",
         "line 1: `store set highscore`: only the starting item counts, souls and sound may be set"},
        {"a replay that never ends", submission("p2", 0, score, combo, replay + "frames 216000\n"), "replay",
         "the replay is longer than 60 minutes of play"},
        {"a huge replay", submission("p2", 0, score, combo, std::string(1024 * 1024 + 1, '#')), "replay",
         "the replay is larger than 1048576 bytes"},
        {"no replay",
         {{"player", "p2"}, {"name", "B"}, {"chara", 0}, {"score", score}},
         "replay",
         "a replay of the battle must come with its score"},
    };
    for (const Forgery& forgery : forgeries) {
        const HttpAnswer refused = post(*server, forgery.body);
        EXPECT_TRUE(refused.status == 422 || refused.status == 400) << forgery.what << ": " << refused.status;
        const json reason = json::parse(refused.body, nullptr, false);
        EXPECT_EQ(reason["field"], forgery.field) << forgery.what << ": " << refused.body;
        EXPECT_EQ(reason["error"], forgery.refusal) << forgery.what;
    }
    EXPECT_EQ(board(*server, 0)["entries"].size(), 1u) << "no forgery reached the board";
    EXPECT_TRUE(board(*server, 1)["entries"].empty());
}

TEST_P(ReplayVerificationTest, PreferKeepsAnUnverifiedScoreMarked) {
    const std::string replay = throwingBattle(1);
    const RunnerEnd end = runnerEnd(replay);
    ASSERT_TRUE(end.results);
    const int64_t score = end.state["score"].get<int64_t>();
    const int64_t combo = end.state["maxCombo"].get<int64_t>();
    auto server = startServer(Verify::prefer);
    const HttpAnswer genuine = post(*server, submission("p1", 1, score, combo, replay));
    ASSERT_EQ(genuine.status, 200) << genuine.body;
    const HttpAnswer forged = post(*server, submission("p2", 1, score + 1000, combo, replay));
    ASSERT_EQ(forged.status, 200) << forged.body;
    EXPECT_EQ(json::parse(forged.body)["verified"], false);
    const json entries = board(*server, 1)["entries"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["score"], score + 1000);
    EXPECT_EQ(entries[0]["verified"], false);
    EXPECT_EQ(entries[1]["verified"], true);
    EXPECT_NE(request(urlOf(server->port(), "/ranking.html")).body.find("未検証"), std::string::npos);
}

// One verifier thread and room for two waiting: of a flood of long replays at once, those beyond
// what it holds are answered 503 with Retry-After at once; none waits unanswered.
TEST_P(ReplayVerificationTest, AFloodIsAnswered503OnceTheQueueIsFull) {
    auto server = startServer(Verify::require, 1, 2);
    const std::string slow = kOpening + "scene battle 0 9\nframes 20000\n";
    constexpr int kFlood = 8;
    std::vector<HttpAnswer> answers(kFlood);
    std::vector<std::thread> posters;
    for (int i = 0; i < kFlood; ++i) {
        posters.emplace_back(
            [&, i] { answers[i] = post(*server, submission("p" + std::to_string(i), 0, 0, 0, slow)); });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    int busy = 0;
    for (const HttpAnswer& answer : answers) {
        ASSERT_TRUE(answer.reached);
        if (answer.status == 503) {
            ++busy;
            EXPECT_NE(answer.headers.find("Retry-After: 1"), std::string::npos) << answer.headers;
        } else {
            // Played to its end: a battle without a throw is lost within half a minute, and its
            // results (score 0) stay up for the rest.
            EXPECT_TRUE(answer.status == 200 || answer.status == 422) << answer.status << answer.body;
        }
    }
    EXPECT_GE(busy, kFlood - 3) << "one played, two waiting, the rest refused";
}

INSTANTIATE_TEST_SUITE_P(Storage, ReplayVerificationTest, testing::Values("sqlite", "postgresql"));

// Several servers on one PostgreSQL each play their own submissions; each one's replays are
// shared through every one of them.
TEST(ReplayVerificationPostgres, ServersOnOneDatabaseVerifyInParallel) {
    if (PostgresForTest::binaries().empty()) {
        GTEST_SKIP() << "PostgreSQL binaries not installed (Debian package postgresql)";
    }
    PostgresForTest postgres;
    std::string error;
    ASSERT_TRUE(postgres.start(&error)) << error;
    std::vector<std::unique_ptr<GameServer>> servers;
    for (int i = 0; i < 2; ++i) {
        GameServer::Options options;
        options.port = 0;
        options.db = postgres.url();
        options.openStore = RankingStoreFactory::open;
        options.openReplays = RankingStoreFactory::openReplays;
        options.submissionsPerMinute = 0;
        options.verify = Verify::require;
        options.verifier.worker = ZELVORIA_VERIFY_PROGRAM;
        options.verifier.threads = 2;
        servers.push_back(std::make_unique<GameServer>(options));
        ASSERT_TRUE(servers.back()->start(&error)) << error;
    }
    const std::string replay = throwingBattle(0);
    const RunnerEnd end = runnerEnd(replay);
    const int64_t score = end.state["score"].get<int64_t>();
    const int64_t combo = end.state["maxCombo"].get<int64_t>();
    std::vector<std::thread> posters;
    std::vector<long> statuses(4);
    for (int i = 0; i < 4; ++i) {
        posters.emplace_back([&, i] {
            GameServer& server = *servers[i % 2];
            statuses[i] = request(urlOf(server.port(), "/ranking"), "POST",
                                  submission("p" + std::to_string(i), 0, score, combo, replay).dump(), 30000)
                              .status;
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(statuses, (std::vector<long>{200, 200, 200, 200}));
    for (auto& server : servers) {
        const json entries =
            json::parse(request(urlOf(server->port(), "/ranking?chara=0")).body, nullptr, false)["entries"];
        ASSERT_EQ(entries.size(), 4u);
        for (const json& entry : entries) {
            EXPECT_EQ(entry["verified"], true);
            EXPECT_EQ(request(urlOf(server->port(), "/replay/" + entry["replay"].get<std::string>())).body,
                      replay);
        }
    }
}

// zelvoria-server itself, started on a file; its standard output in a file the test reads.
class ServerProgram {
public:
    ServerProgram(const std::string& db, const std::string& out) : out_(out) {
        pid_ = fork();
        if (pid_ == 0) {
            const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(file, STDOUT_FILENO);
            execl(ZELVORIA_SERVER_PROGRAM, ZELVORIA_SERVER_PROGRAM, "--port", "0", "--db", db.c_str(),
                  "--rate-limit", "0", "--verify", "require", "--verifier", ZELVORIA_VERIFY_PROGRAM,
                  "--verify-threads", "2", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ServerProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string url() const {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(out_);
            std::string line;
            if (std::getline(in, line) && line.find("answering on ") != std::string::npos) {
                const size_t start = line.find("http://");
                return line.substr(start, line.find(' ', start) - start);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    void killHard() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string out_;
};

// Killed outright while replays are being played, the server loses none of the submissions it
// has answered: each is on the board of a server started again on the file, with its replay.
TEST(ReplayVerificationProgram, KilledWhileVerifyingKeepsEveryAnsweredSubmission) {
    const std::string folder = freshTestFolder("verify_kill");
    const std::string db = folder + "/ranking.sqlite";
    const std::string replay = throwingBattle(0);
    const RunnerEnd end = runnerEnd(replay);
    const int64_t score = end.state["score"].get<int64_t>();
    const int64_t combo = end.state["maxCombo"].get<int64_t>();
    std::set<std::string> answered;
    {
        ServerProgram program(db, folder + "/first.out");
        const std::string url = program.url();
        ASSERT_FALSE(url.empty());
        std::mutex answeredMutex;
        std::atomic<bool> killed{false};
        std::vector<std::thread> posters;
        for (int client = 0; client < 4; ++client) {
            posters.emplace_back([&, client] {
                for (int i = 0; !killed; ++i) {
                    const std::string player = "c" + std::to_string(client) + "_" + std::to_string(i);
                    json body = submission(player, 0, score, combo, replay);
                    body["name"] = player;  // the board shows names, not players
                    const HttpAnswer answer = request(url + "/ranking", "POST", body.dump(), 30000);
                    if (answer.status == 200) {
                        std::lock_guard<std::mutex> lock(answeredMutex);
                        answered.insert(player);
                    }
                }
            });
        }
        for (int wait = 0; wait < 3000; ++wait) {
            {
                std::lock_guard<std::mutex> lock(answeredMutex);
                if (answered.size() >= 4) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        program.killHard();
        killed = true;
        for (std::thread& poster : posters) {
            poster.join();
        }
    }
    ASSERT_GE(answered.size(), 4u);
    ServerProgram again(db, folder + "/again.out");
    const std::string url = again.url();
    ASSERT_FALSE(url.empty());
    const json entries =
        json::parse(request(url + "/ranking?chara=0&limit=100").body, nullptr, false)["entries"];
    std::set<std::string> onBoard;  // the names of entries whose replay is the one submitted
    for (const json& entry : entries) {
        if (entry.contains("replay") && entry["verified"] == true && entry["score"] == score &&
            request(url + "/replay/" + entry["replay"].get<std::string>()).body == replay) {
            onBoard.insert(entry["name"].get<std::string>());
        }
    }
    for (const std::string& player : answered) {
        EXPECT_TRUE(onBoard.count(player)) << "answered submission " << player << " was lost";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
