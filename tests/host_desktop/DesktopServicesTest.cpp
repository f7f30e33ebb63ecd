#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "DesktopHostServices.h"
#include "HostSettings.h"
#include "RankingBoard.h"

namespace {

class FakeUi : public DesktopUi {
public:
    void showMessage(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
    }
    bool confirm(const std::string&, const std::string&, const std::string& accept,
                 const std::string& decline) override {
        buttons = accept + "/" + decline;
        return acceptPurchase;
    }
    bool copyToClipboard(const std::string& text) override {
        clipboard = text;
        return true;
    }
    bool openWebPage(const std::string& url) override {
        opened.push_back(url);
        return true;
    }

    bool acceptPurchase = true;
    std::string buttons;
    std::string clipboard;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
};

class DesktopServices : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("zelvoria-desktop-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::unique_ptr<DesktopHostServices> make(const std::string& ini = "") {
        return std::make_unique<DesktopHostServices>(
            &ui_, HostSettings::parse(ini, "settings.ini"), dir_.string(),
            DesktopHostServices::PurchaseSink{
                [this](const std::string& id) { results_.push_back("ok " + id); },
                [this] { results_.push_back("cancel"); }});
    }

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
    services->deliverPendingPurchases();
    EXPECT_EQ(results_, (std::vector<std::string>{"ok soul_pack_01", "cancel"}));
}

TEST_F(DesktopServices, RankingKeepsTheBestPerBoardAcrossSessions) {
    {
        auto services = make();
        services->call("sendRanking", {std::string("rank_score"), 1200});
        services->call("sendRanking", {std::string("rank_score"), 800});
        services->call("sendRanking", {std::string("rank_combo"), 14});
    }
    RankingBoard reloaded((dir_ / "ranking.txt").string());
    EXPECT_EQ(reloaded.best(), (std::map<std::string, int>{{"rank_combo", 14}, {"rank_score", 1200}}));
    auto services = make();
    services->call("presentRanking", {});
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].find("rank_score: 1200"), std::string::npos);
}

TEST_F(DesktopServices, DamagedRankingLinesAreSkipped) {
    std::ofstream(dir_ / "ranking.txt") << "rank_score 50\nrank_score lots\nrank_combo 3 4\nrank_score 70\n";
    RankingBoard board((dir_ / "ranking.txt").string());
    EXPECT_EQ(board.best(), (std::map<std::string, int>{{"rank_score", 70}}));
}

TEST_F(DesktopServices, ShareTextGoesToTheClipboardWithANotice) {
    auto services = make();
    services->call("tweet", {std::string("スコア 1,200 #zelvoria")});
    EXPECT_EQ(ui_.clipboard, "スコア 1,200 #zelvoria");
    EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(DesktopServices, WebPagesComeFromTheSettingsOrAreNotOpened) {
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
    const HostSettings settings =
        HostSettings::parse("a = 1\n  b=two words  \n# c = 3\nnot a pair\n= lonely\nd =\n", "test.ini");
    EXPECT_EQ(settings.value("a"), "1");
    EXPECT_EQ(settings.value("b"), "two words");
    EXPECT_EQ(settings.value("c"), "");
    EXPECT_EQ(settings.value("d"), "");
    EXPECT_EQ(settings.value("missing"), "");
}

}  // namespace
