/*
 * Loads the ranking page in headless Chromium and checks the DOM that results, so the page's
 * script and its escaping are tested as a browser runs them. The test starts a server, fills both
 * boards over HTTP, and only then lets browserDom fetch the page. The checks on the DOM are text
 * searches whose positions show the order of the entries and the board they belong to.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameServer.h"
#include "HttpClient.h"

namespace {

// What a real browser makes of the page: headless Chromium's DOM after loading it, or empty.
std::string browserDom(const std::string& url, std::string* error) {
    const std::string chromium = ZELVORIA_CHROMIUM;
    char profile[] = "/tmp/zelvoria_chromium_XXXXXX";
    // A fresh profile for each call keeps runs apart from each other and from a user's own
    // browser.
    if (mkdtemp(profile) == nullptr) {
        *error = "no temporary folder";
        return {};
    }
    std::string command = "timeout 60 " + chromium +
                          " --headless --disable-gpu --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --user-data-dir=" +
                          profile;
    // The browser's sandbox cannot start as root; anyone else keeps it.
    if (geteuid() == 0) {
        // Has to be added before the URL and the redirection that end the command.
        command += " --no-sandbox";
    }
    command += " --dump-dom '" + url + "' 2>/dev/null";
    std::string dom;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        // Reads to the end before pclose, as a browser blocked on a full pipe would never exit.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            dom.append(buffer, n);
        }
        // Also nonzero when timeout ended the browser after 60 seconds. What was read until then
        // is still returned.
        if (pclose(pipe) != 0) {
            *error = "chromium failed";
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return dom;
}

TEST(RankingPage, ABrowserShowsBothBoardsInOrderAndNamesAsText) {
    if (std::string(ZELVORIA_CHROMIUM).empty()) {
        GTEST_SKIP()
            << "chromium not installed (Debian package chromium): the page is not loaded in a browser";
    }
    GameServer::Options options;
    options.port = 0;
    options.submissionsPerMinute = 0;
    GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    const struct {
        const char* player;
        const char* name;
        int chara;
        int score;
    } submissions[] = {
        {"p1", "Middle", 0, 2500},     {"p2", "<b>x</b>", 0, 1234567}, {"p3", "Last & least", 0, 7},
        {"p4", "<img src=/x>", 1, 40}, {"p5", "さくら", 1, 900},
    };
    for (const auto& s : submissions) {
        const nlohmann::json body = {
            {"player", s.player}, {"name", s.name}, {"chara", s.chara}, {"score", s.score}};
        ASSERT_EQ(request(urlOf(server.port(), "/ranking"), "POST", body.dump()).status, 200);
    }
    const HttpAnswer page = request(urlOf(server.port(), "/ranking.html"));
    EXPECT_NE(page.headers.find("Content-Type: text/html; charset=utf-8"), std::string::npos);

    const std::string dom = browserDom(urlOf(server.port(), "/ranking.html"), &error);
    ASSERT_FALSE(dom.empty()) << error;
    const size_t first = dom.find("id=\"chara0\"");
    const size_t second = dom.find("id=\"chara1\"");
    ASSERT_NE(first, std::string::npos) << dom;
    ASSERT_NE(second, std::string::npos) << dom;

    // Heroine 1, best first: the hostile name is text (the DOM holds it escaped, no <b> element).
    const size_t bold = dom.find("&lt;b&gt;x&lt;/b&gt;", first);
    const size_t middle = dom.find("Middle", first);
    const size_t last = dom.find("Last &amp; least", first);
    // find gives npos, the largest size_t, for a missing text. As second is known to be found, the
    // chain up to it proves that all three names are there, inside the first board, in the order
    // 1234567, 2500, 7.
    EXPECT_LT(bold, middle);
    EXPECT_LT(middle, last);
    EXPECT_LT(last, second);
    EXPECT_EQ(dom.find("<b>x</b>"), std::string::npos);
    EXPECT_NE(dom.find("1,234,567"), std::string::npos);
    EXPECT_LT(dom.find("2,500", first), last);

    // Heroine 2: no picture element was made, the name is shown as what was typed.
    const size_t sakura = dom.find("さくら", second);
    const size_t image = dom.find("&lt;img src=/x&gt;", second);
    EXPECT_NE(sakura, std::string::npos) << dom;
    EXPECT_LT(sakura, image);
    // Searches the whole DOM, so the page itself must have no picture element either.
    EXPECT_EQ(dom.find("<img"), std::string::npos);
}

}  // namespace
