#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameServer.h"
#include "RankingBoard.h"
#include "SessionRecorder.h"
#include "app/CurlLibrary.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t append(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string get(const std::string& url) {
    const CurlLibrary* lib = CurlLibrary::get();
    CURL* curl = lib->easyInit();
    std::string body;
    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, append);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &body);
    lib->easyPerform(curl);
    lib->easyCleanup(curl);
    return body;
}

// A battle's recording in memory: its lines as the runner reads them, the frames still pending
// at the end with the one that runs now, nothing before begin() nor after clear(), and never more
// than its bound, past which it gives up rather than hand over half a battle.
TEST(BattleRecording, InMemoryItIsTheRunnersScriptWithinItsBound) {
    auto recorder = SessionRecorder::createInMemory(4096);
    recorder->touch("down", 1, 2);
    recorder->framePassed();
    EXPECT_EQ(recorder->text(0), "") << "nothing is kept before the battle begins";
    recorder->begin(300, 600, 1767225600, {{"soulKey", engine::SettingsStore::Type::Int, "3"}},
                    {"battle", "1", "9"});
    for (int i = 0; i < 130; ++i) {
        recorder->framePassed();
    }
    recorder->touch("down", 150, 102.5f);
    recorder->framePassed();
    recorder->command("key back");
    recorder->framePassed();
    recorder->framePassed();
    const std::string text = recorder->text(1);
    EXPECT_NE(text.find("window 300 600\nclock 1767225600\nstore set soulKey int 3\nscene battle 1 9\n"
                        "frames 130\ndown 150 102.5\nframes 1\nkey back\nframes 3\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("frames 60"), std::string::npos) << "in memory, idle frames are not cut per second";

    for (int i = 0; i < 1000 && !recorder->overflowed(); ++i) {
        recorder->touch("move", 100.25f, 200.75f);
    }
    EXPECT_TRUE(recorder->overflowed());
    EXPECT_LE(recorder->text(0).size(), 4096u);
    recorder->clear();
    EXPECT_FALSE(recorder->overflowed());
    EXPECT_EQ(recorder->text(5), "frames 5\n");
}

// Offline, a score waits in the outbox with its combo and its replay; at the next start both reach
// a board that plays replays, which keeps the replay (here unverified: it ends before any results).
TEST(BattleRecording, TheOutboxKeepsASubmissionWithItsReplay) {
    const std::string dir = testing::TempDir() + "zelvoria_outbox_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string replay = "window 300 600\nscene battle 0 9\nframes 30\ndown 150 102\nup 150 500\n";
    {
        RankingBoard offline("", dir, "Aki");
        offline.submit(0, 44, 4, replay);
        offline.waitUntilTried();
        EXPECT_EQ(offline.pending(), 1u);
    }
    const nlohmann::json outbox = nlohmann::json::parse(readFile(dir + "/ranking_outbox.json"));
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0]["combo"], 4);
    EXPECT_EQ(outbox[0]["replay"], replay);

    GameServer::Options options;
    options.port = 0;
    options.submissionsPerMinute = 0;
    options.verify = GameServer::Options::Verify::prefer;
    options.verifier.worker = ZELVORIA_VERIFY_PROGRAM;
    GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    {
        RankingBoard online(server.baseUrl(), dir, "Aki");
        online.waitUntilTried();
        EXPECT_EQ(online.pending(), 0u);
    }
    const nlohmann::json entries =
        nlohmann::json::parse(get(server.baseUrl() + "/ranking?chara=0"), nullptr, false)["entries"];
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["combo"], 4);
    EXPECT_EQ(entries[0]["verified"], false);
    EXPECT_EQ(get(server.baseUrl() + "/replay/" + entries[0]["replay"].get<std::string>()), replay);
    std::filesystem::remove_all(dir);
}

// A board that reads no replays (--verify off) and takes no body that large still gets the score
// of a long battle: the replay is dropped, not the score.
TEST(BattleRecording, ABoardWithoutReplaysStillGetsALongBattlesScore) {
    const std::string dir = testing::TempDir() + "zelvoria_long_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    GameServer::Options options;
    options.port = 0;
    options.submissionsPerMinute = 0;
    GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    std::string replay = "scene battle 1 9\n";
    while (replay.size() < 200 * 1024) {
        replay += "down 150 102\nup 150 500\nframes 15\n";
    }
    {
        RankingBoard board(server.baseUrl(), dir, "Aki");
        board.submit(1, 321, 9, replay);
        board.waitUntilTried();
        EXPECT_EQ(board.pending(), 0u);
    }
    const nlohmann::json entries =
        nlohmann::json::parse(get(server.baseUrl() + "/ranking?chara=1"), nullptr, false)["entries"];
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["score"], 321);
    std::filesystem::remove_all(dir);
}

}  // namespace
