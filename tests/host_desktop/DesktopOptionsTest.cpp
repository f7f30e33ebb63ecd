/*
 * Checks how a list of command-line arguments becomes a DesktopOptions. The parser takes the
 * arguments, the home directory, the XDG data directory and the asset directory as plain values,
 * so no test has to touch the environment. It either returns true with the options filled in or
 * returns false with a message. A table of cases covers accepted and refused forms, and the single
 * tests after it cover the source of the data directory and the fields that the table does not
 * compare.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "DesktopOptions.h"

namespace {

// One row of the table. The fields after ok count only for an accepted row, because the test
// returns early on a refusal.
struct OptionsCase {
    std::vector<std::string> args;
    bool ok;
    int width;
    int height;
    std::string dataDir;
    std::string server;
    std::vector<std::string> scene;
};

// A refused row; its zeros and empty strings are placeholders that are not compared.
OptionsCase fails(std::vector<std::string> args) {
    return {std::move(args), false, 0, 0, "", "", {}};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out) {
    for (const auto& arg : c.args) {
        *out << arg << ' ';
    }
}

class DesktopOptionsParsing : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(DesktopOptionsParsing, GivesTheSettingsOrAnError) {
    const OptionsCase& c = GetParam();
    DesktopOptions options;
    std::string error;
    const bool ok = parseDesktopOptions(c.args, "/home/pico", "", "pack", &options, &error);
    // Streams the parser's message, so a row that was refused by mistake shows the reason.
    ASSERT_EQ(ok, c.ok) << error;
    if (!ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.dataDir, c.dataDir);
    // The address in the table's server case ends in a slash and the expected one does not: the
    // parser drops it.
    EXPECT_EQ(options.serverUrl, c.server);
    EXPECT_EQ(options.scene, c.scene);
    EXPECT_EQ(options.assetDir, "pack");
}

const std::string kDefaultData = "/home/pico/.local/share/zelvoria";

// A size needs two positive numbers and nothing after them: 0x100 is a width of 0, not a
// hexadecimal number. --scene takes words up to the next option, so battle 1 0 --size 640x1136
// gives three scene words and still sets the size, while --scene directly before --size has no
// words and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopOptionsParsing,
    ::testing::Values(OptionsCase{{}, true, 450, 900, kDefaultData, "", {}},
                      OptionsCase{{"--size", "720x1280"}, true, 720, 1280, kDefaultData, "", {}},
                      fails({"--size", "720"}), fails({"--size", "720x"}), fails({"--size", "0x100"}),
                      fails({"--size", "100x100junk"}), fails({"--size"}), fails({"--screenshot"}),
                      fails({"--screenshot", "2"}), fails({"--screenshot", "soon", "a.png"}),
                      fails({"--screenshot", "-1", "a.png"}), fails({"--screenshot", "2", ""}),
                      OptionsCase{{"--data", "/tmp/z"}, true, 450, 900, "/tmp/z", "", {}},
                      OptionsCase{{"--server", "http://127.0.0.1:9000/"},
                                  true,
                                  450,
                                  900,
                                  kDefaultData,
                                  "http://127.0.0.1:9000",
                                  {}},
                      fails({"--server", "ftp://x"}),
                      OptionsCase{{"--scene", "battle", "1", "0", "--size", "640x1136"},
                                  true,
                                  640,
                                  1136,
                                  kDefaultData,
                                  "",
                                  {"battle", "1", "0"}},
                      fails({"--scene"}), fails({"--scene", "--size", "640x1136"}), fails({"--fullscreen"}),
                      fails({"--renderer"}), fails({"--renderer", "opengl"}), fails({"--frame-report"}),
                      fails({"--frame-report", ""})));

TEST(DesktopOptionsDataDir, FollowsAnAbsoluteXdgDataHomeOnly) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parseDesktopOptions({}, "/home/pico", "/var/xdg", "pack", &options, &error));
    EXPECT_EQ(options.dataDir, "/var/xdg/zelvoria");
    // A relative XDG directory is ignored in favour of the one under home. The options object is
    // reused, so this call must also replace the directory left by the first.
    ASSERT_TRUE(parseDesktopOptions({}, "/home/pico", "relative/xdg", "pack", &options, &error));
    EXPECT_EQ(options.dataDir, kDefaultData);
}

TEST(DesktopOptionsScreenshot, TakesSecondsOfGameTimeAndAFile) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parseDesktopOptions({}, "/h", "", "pack", &options, &error));
    // A negative time means that no screenshot was asked for, which is why the table refuses -1 as
    // a time given by the user.
    EXPECT_LT(options.screenshotAfter, 0);
    ASSERT_TRUE(parseDesktopOptions({"--screenshot", "1.5", "out.png"}, "/h", "", "pack", &options, &error));
    EXPECT_DOUBLE_EQ(options.screenshotAfter, 1.5);
    EXPECT_EQ(options.screenshotFile, "out.png");
}

TEST(DesktopOptionsRenderer, IsAutoUnlessGivenAndTheReportNeedsAFile) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parseDesktopOptions({}, "/h", "", "pack", &options, &error));
    EXPECT_EQ(options.renderer, RendererChoice::automatic);
    // Tells a default from a choice, which the renderer value alone cannot do when it is
    // automatic.
    EXPECT_FALSE(options.rendererGiven);
    EXPECT_TRUE(options.frameReportFile.empty());
    ASSERT_TRUE(parseDesktopOptions({"--renderer", "software", "--frame-report", "frames.jsonl"}, "/h", "",
                                    "pack", &options, &error));
    EXPECT_EQ(options.renderer, RendererChoice::software);
    EXPECT_TRUE(options.rendererGiven);
    EXPECT_EQ(options.frameReportFile, "frames.jsonl");
    ASSERT_TRUE(parseDesktopOptions({"--renderer", "gpu"}, "/h", "", "pack", &options, &error));
    EXPECT_EQ(options.renderer, RendererChoice::gpu);
}

TEST(DesktopOptionsHelp, IsRecognisedAndNamesTheScenes) {
    DesktopOptions options;
    std::string error;
    // Asking for help counts as a successful parse; the caller has to look at the flag.
    ASSERT_TRUE(parseDesktopOptions({"--help"}, "/h", "", "pack", &options, &error));
    EXPECT_TRUE(options.help);
    // The scene names come from the caller and are listed with a comma and a space between them.
    EXPECT_NE(desktopUsage({"splash", "title"}).find("splash, title"), std::string::npos);
}

}  // namespace
