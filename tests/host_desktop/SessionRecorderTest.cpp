/*
 * Plays the same short session into two file recorders, one whose writes fail and one that works.
 * It checks what each prints on stderr, whether failed() is set and, for the working one, the
 * script left on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SessionRecorder.h"

namespace {

std::size_t count(const std::string& text, const std::string& word) {
    std::size_t found = 0;
    // Moves on by one character, so overlapping matches count too.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++found;
    }
    return found;
}

// Everything a session records after its start, once the file is open.
void playASession(SessionRecorder& recorder) {
    recorder.begin(640, 1280, 1700000000, {{"marker", engine::SettingsStore::Type::Int, "4242"}}, {});
    // The 150 frames reach the file as 60, 60 and 30: full seconds are cut as they pass, and the
    // rest is written ahead of the touch.
    for (int frame = 0; frame < 150; ++frame) {
        recorder.framePassed();
    }
    recorder.touch("down", 10, 20);
    recorder.command("key back");
    recorder.end("{}");
}

// A full disk once left an empty recording and a game that said nothing of it.
TEST(SessionRecorderTest, AFailedWriteIsReportedOnceAndRemembered) {
    std::string error;
    // This Linux device opens normally but fails each write with "no space left", so create()
    // succeeds and the error comes later.
    auto recorder = SessionRecorder::create("/dev/full", &error);
    ASSERT_NE(recorder, nullptr) << error;
    testing::internal::CaptureStderr();
    playASession(*recorder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(recorder->failed());
    EXPECT_EQ(count(said, "\n"), 1u) << said;
    EXPECT_EQ(count(said, "/dev/full"), 1u) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
}

TEST(SessionRecorderTest, AWrittenSessionIsWholeAndSaysNothing) {
    const auto path = std::filesystem::temp_directory_path() / "zelvoria-recorder-test.sim";
    std::string error;
    auto recorder = SessionRecorder::create(path.string(), &error);
    ASSERT_NE(recorder, nullptr) << error;
    testing::internal::CaptureStderr();
    playASession(*recorder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(recorder->failed());
    EXPECT_EQ(said, "");
    // Destroying the recorder closes its file, so the read below sees all of it.
    recorder.reset();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    EXPECT_NE(text.str().find("store set marker int 4242\nlaunch\nframes 60\nframes 60\nframes 30\n"
                              "down 10 20\nkey back\nstate\n"),
              std::string::npos)
        << text.str();
}

}  // namespace
