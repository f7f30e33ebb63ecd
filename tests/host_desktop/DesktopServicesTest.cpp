/*
 * Runs the desktop's host services against a scripted UI and, for the ranking, against a
 * GameServer started in the test's own process. A test builds the services from ini text and a
 * temporary folder, drives them by named calls or through LobiInterface, then checks what the fake
 * UI, the folder's files or the server's board has kept. LobiInterface and the battle reach the
 * services through setHostServices, so those tests install the pointer first and clear it before
 * the services die. Scores travel in the background, which is why waitForRanking comes before a
 * look at the board.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "DesktopHostServices.h"
#include "GameServer.h"
#include "HostSettings.h"
#include "RankingBoard.h"
#include "app/HostServices.h"
#include "app/LobiInterface.h"
#include "app/SavedState.h"
#include "app/ServerClock.h"
#include "battle/GameScene.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

namespace {

// The answers are read from acceptPurchase and browserWorks at each call, so a test can flip them
// between two calls on the same services. The question, the buttons and the clipboard hold the
// last value alone, while messages and opened pages pile up in call order.
class FakeUi : public DesktopUi {
public:
    void showMessage(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
    }
    bool confirm(const std::string&, const std::string& text, const std::string& accept,
                 const std::string& decline) override {
        question = text;
        buttons = accept + "/" + decline;
        return acceptPurchase;
    }
    bool copyToClipboard(const std::string& text) override {
        clipboard = text;
        return true;
    }
    bool openWebPage(const std::string& url) override {
        // Recorded before the answer is given, so an attempt that browserWorks makes fail is
        // listed too.
        opened.push_back(url);
        return browserWorks;
    }

    bool acceptPurchase = true;
    bool browserWorks = true;
    std::string buttons;
    std::string question;
    std::string clipboard;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
};

// The services hold a pointer to ui_ and callbacks that write to results_. Tests keep the services
// in a local variable, which dies before these members do.
class DesktopServices : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart. Tests in one process share the path,
        // so TearDown must empty it before the next SetUp.
        dir_ = std::filesystem::temp_directory_path() / ("zelvoria-desktop-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Each call makes a new instance over the same folder, so calling it twice in a test acts as a
    // restart that finds the earlier files. Purchase outcomes become strings in results_: "ok "
    // with the id, or "cancel".
    std::unique_ptr<DesktopHostServices> make(const std::string& ini = "") {
        return std::make_unique<DesktopHostServices>(
            &ui_, HostSettings::parse(ini, "settings.ini"), dir_.string(),
            DesktopHostServices::PurchaseSink{
                [this](const std::string& id) { results_.push_back("ok " + id); },
                [this] { results_.push_back("cancel"); }});
    }

    // A file that does not exist reads as an empty string, which nlohmann::json::parse then
    // rejects by throwing.
    std::string file(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir_;
    FakeUi ui_;
    std::vector<std::string> results_;
};

TEST_F(DesktopServices, PurchaseResultArrivesOnlyAtTheNextFrame) {
    auto services = make();
    services->call("purchaseForItemId", {std::string("soul_pack_01")});
    EXPECT_EQ(ui_.buttons, "購入する/キャンセル");
    EXPECT_TRUE(results_.empty()) << "the shop is still inside its purchase call";
    services->deliverPendingPurchases();
    ui_.acceptPurchase = false;
    services->call("purchaseForItemId", {std::string("soul_pack_02")});
    services->deliverPendingPurchases();
    // With nothing left to deliver this must add nothing: a result handed out twice would show as
    // a third entry in results_.
    services->deliverPendingPurchases();
    EXPECT_EQ(results_, (std::vector<std::string>{"ok soul_pack_01", "cancel"}));
}

TEST_F(DesktopServices, ThePurchaseBoxNamesThePackAsTheShopDoes) {
    auto services = make();
    services->call("purchaseForItemId", {std::string("jp.co.pavlotte.zelvoria.soul.07")});
    // rfind with position 0 can match at the very start or not at all, so this is a prefix test
    // and the rest of the question stays free to change.
    EXPECT_EQ(ui_.question.rfind("少女魂×13 を購入しますか？", 0), 0u) << ui_.question;
    // An id the shop does not know is shown itself, in brackets, in place of a pack name.
    services->call("purchaseForItemId", {std::string("soul_pack_99")});
    EXPECT_EQ(ui_.question.rfind("「soul_pack_99」 を購入しますか？", 0), 0u) << ui_.question;
}

// The game server's board as the tests read it: heroine `chara`'s entries.
nlohmann::json boardOf(const GameServer& server, int chara) {
    std::vector<char> body;
    getServerDate(server.baseUrl() + "/ranking?chara=" + std::to_string(chara), body);
    // The entries are copied out before the temporary document dies. An object without that key
    // yields null, whose size() is 0.
    return nlohmann::json::parse(std::string(body.begin(), body.end()), nullptr, false)["entries"];
}

class DesktopRanking : public DesktopServices {
protected:
    void SetUp() override {
        DesktopServices::SetUp();
        GameServer::Options options;
        // Port 0 lets the system pick a free port, so baseUrl() is read after start() has bound
        // it.
        options.port = 0;
        options.submissionsPerMinute = 0;
        server_ = std::make_unique<GameServer>(options);
        std::string error;
        // A failed start ends SetUp here; the test body is then skipped, but TearDown still runs.
        ASSERT_TRUE(server_->start(&error)) << error;
        setServerBaseUrl(server_->baseUrl());
    }
    void TearDown() override {
        // The address is global and would otherwise outlast this fixture's server, reaching tests
        // that start none.
        setServerBaseUrl("");
        DesktopServices::TearDown();
    }

    std::unique_ptr<GameServer> server_;
};

TEST_F(DesktopRanking, ScoreGoesToTheServerWithoutHoldingTheGame) {
    auto services = make("player_name = テスト<i>\n");
    setHostServices(services.get());
    // The server holds every request: were the call to wait for it, the score could not arrive.
    server_->setSilent(true);
    LobiInterface::sendRanking("rank_combo", 14, 1);  // a battle with ルル
    LobiInterface::sendRanking("rank_score", 1200, 1);
    // Lifted before the wait below, so that the held requests can be answered.
    server_->setSilent(false);
    services->waitForRanking();
    // The pointer was lent by get() and ownership stays with the local variable, so it is cleared
    // before that variable goes out of scope.
    setHostServices(nullptr);

    const nlohmann::json entries = boardOf(*server_, 1);
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["name"], "テスト<i>");
    EXPECT_EQ(entries[0]["score"], 1200);
    EXPECT_TRUE(boardOf(*server_, 0).empty()) << "the combo is no score, and ピコ did not play";
    EXPECT_NE(file("analytics.log").find("ranking \"rank_combo\" 14"), std::string::npos);
}

// A battle started straight into play (`--scene battle 1 N`: no character select counts it) while
// ピコ's play count grew elsewhere: the score is ルル's, as the battle that ended knows.
TEST_F(DesktopRanking, BattleFilesItsScoreUnderItsOwnHeroine) {
    engine::HeadlessPlatform platform(ZELVORIA_ASSET_DIR);
    engine::View::shared()->setFrameSize(640, 1280);
    engine::View::shared()->setDesignResolutionSize(640, 1280, engine::ResolutionPolicy::NoBorder);
    engine::Director::instance()->setContentScaleFactor(1);
    auto services = make();
    setHostServices(services.get());
    // Gives the other heroine the higher play count, so a score filed by comparing counts would
    // land on board 0 and fail the last check.
    SavedState::set(SavedState::playCount01, 4);

    auto scene = GameScene::sceneWithParam(1, 9);
    engine::Director::instance()->runWithScene(scene);
    platform.loop().advanceFrames(62);
    // The battle is the first child of the scene that sceneWithParam returns. A child of another
    // type gives null, which the assertion stops before it is used.
    auto* battle = dynamic_cast<GameScene*>(scene->children().at(0));
    ASSERT_NE(battle, nullptr);
    // The end of a battle is staged by hand: score set, play stopped, data saved, then game over,
    // which is the step expected to send 4321.
    battle->score = 4321;
    battle->playing = false;
    battle->savingData();
    battle->gameOver(0);
    services->waitForRanking();
    setHostServices(nullptr);

    const nlohmann::json entries = boardOf(*server_, 1);
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["score"], 4321);
    EXPECT_TRUE(boardOf(*server_, 0).empty()) << boardOf(*server_, 0).dump();
}

TEST_F(DesktopRanking, ScoresMadeOfflineAreSentAtTheNextStart) {
    // With the server not listening, both submissions below fail and have to stay in the outbox.
    ASSERT_TRUE(server_->setListening(false));
    std::string player;
    {
        // This scope is the first run of the game. Its services are destroyed at the brace, and
        // the next make() finds the outbox and the player file in the same folder.
        auto services = make();
        setHostServices(services.get());
        LobiInterface::sendRanking("rank_score", 500, 0);
        LobiInterface::sendRanking("rank_score", 700, 0);
        setHostServices(nullptr);
        services->waitForRanking();
        player = file("ranking_player");
    }
    // Both scores are kept, not just the better one; choosing 700 over 500 is left to the server's
    // board.
    EXPECT_EQ(nlohmann::json::parse(file("ranking_outbox.json")).size(), 2u) << file("ranking_outbox.json");

    ASSERT_TRUE(server_->setListening(true));
    auto services = make();
    services->waitForRanking();
    const nlohmann::json entries = boardOf(*server_, 0);
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["score"], 700) << "one player, the better of the two";
    EXPECT_EQ(nlohmann::json::parse(file("ranking_outbox.json")).size(), 0u);
    EXPECT_EQ(file("ranking_player"), player) << "the player's id is made once";
    EXPECT_EQ(player.size(), 33u) << player;
}

TEST_F(DesktopRanking, RankingOpensTheBoardPageOrShowsTheLocalTopTen) {
    auto services = make();
    setHostServices(services.get());
    // Sent out of order, so the local list has to sort them to show 90, 60, 30. It also keeps all
    // three, where the server's board holds one entry per player.
    for (int score : {30, 90, 60}) {
        LobiInterface::sendRanking("rank_score", score, 0);
    }
    setHostServices(nullptr);
    services->waitForRanking();
    services->call("presentRanking", {});
    EXPECT_EQ(ui_.opened, (std::vector<std::string>{server_->baseUrl() + "/ranking.html"}));
    EXPECT_TRUE(ui_.messages.empty());

    // The same call now finds no working browser and must fall back to a message with the local
    // list.
    ui_.browserWorks = false;
    services->call("presentRanking", {});
    ASSERT_EQ(ui_.messages.size(), 1u);
    const std::string& text = ui_.messages[0];
    EXPECT_LT(text.find("1. 90"), text.find("2. 60")) << text;
    EXPECT_LT(text.find("2. 60"), text.find("3. 30")) << text;
}

TEST_F(DesktopServices, ShareTextGoesToTheClipboardWithANotice) {
    auto services = make();
    services->call("tweet", {std::string("スコア 1,200 #zelvoria")});
    EXPECT_EQ(ui_.clipboard, "スコア 1,200 #zelvoria");
    EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(DesktopServices, WebPagesComeFromTheSettingsOrAreNotOpened) {
    // Three pages are asked for but one has an address: review_url is blank and webview has no
    // setting at all. Hence one page opened and two messages.
    auto services = make("# publisher values\nofficial_url = https://example.org/zelvoria\nreview_url=\n");
    services->call("official", {});
    services->call("review", {});
    services->call("webview", {});
    EXPECT_EQ(ui_.opened, (std::vector<std::string>{"https://example.org/zelvoria"}));
    EXPECT_EQ(ui_.messages.size(), 2u);
}

TEST_F(DesktopServices, AnalyticsAndAdsAreLoggedOneLineEach) {
    auto services = make();
    services->call("sendAppView", {std::string("Title")});
    // The quote and the line break inside the label must come out escaped; a raw line break would
    // raise the count below from 5 to 6.
    services->call("sendEvent", {std::string("button"), std::string("tap"), std::string("a \"b\"\nc"), 2});
    services->call("viewAdmob", {});
    services->call("AppCCloudPlugin::start", {});
    services->call("AppCCloudPlugin::setMK_iOS", {std::string("0123456789abcdef0123456789abcdef01234567")});
    const std::string log = file("analytics.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
    EXPECT_NE(log.find("sendAppView \"Title\""), std::string::npos);
    EXPECT_NE(log.find("sendEvent \"button\" \"tap\" \"a \\\"b\\\"\\nc\" 2"), std::string::npos);
    EXPECT_NE(log.find("ad AppCCloudPlugin::start"), std::string::npos);
    // The publisher's media key is a secret of theirs: logged masked, never in the clear.
    EXPECT_NE(log.find("ad AppCCloudPlugin::setMK_iOS \"***\""), std::string::npos);
    EXPECT_EQ(log.find("0123456789abcdef"), std::string::npos);
}

TEST(HostSettingsFile, ReadsKeyValueLinesWithEmptyDefaults) {
    // Blanks around key and value are trimmed but the one inside "two words" stays. Comment lines,
    // lines without "=" and lines without a key are passed over, and an absent key reads the same
    // as an empty value.
    const HostSettings settings =
        HostSettings::parse("a = 1\n  b=two words  \n# c = 3\nnot a pair\n= lonely\nd =\n", "test.ini");
    EXPECT_EQ(settings.value("a"), "1");
    EXPECT_EQ(settings.value("b"), "two words");
    EXPECT_EQ(settings.value("c"), "");
    EXPECT_EQ(settings.value("d"), "");
    EXPECT_EQ(settings.value("missing"), "");
}

}  // namespace

namespace {

// The limit counts characters, not bytes: the second name has 17 kana of three UTF-8 bytes each
// and keeps 16 of them, 48 bytes. Control characters such as the tab are dropped, while markup
// passes unchanged.
TEST(HostSettingsPlayerName, TheBoardTakesTheNameAsGivenWithinItsLimits) {
    const std::pair<const char*, const char*> cases[] = {
        {"player_name = Aki\n", "Aki"},
        {"player_name = あいうえおかきくけこさしすせそたち\n", "あいうえおかきくけこさしすせそた"},
        {"player_name = <b>x</b>\n", "<b>x</b>"},
        {"player_name = a\tb\n", "ab"},
    };
    for (const auto& [ini, name] : cases) {
        EXPECT_EQ(HostSettings::parse(ini, "settings.ini").playerName(), name) << ini;
    }
    // Not configured: the login name, never an empty one.
    EXPECT_FALSE(HostSettings::parse("", "settings.ini").playerName().empty());
}

}  // namespace
