/*
 * Checks that RegularFile::read returns the contents of ordinary files up to a byte limit and
 * turns everything else down with a reason. One table pairs paths made in a fresh folder, plus a
 * device, with the expected outcome, and a single loop reads them all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RegularFile.h"

namespace {

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvoria-regular-XXXXXX").string();
        // mkdtemp replaces the X's inside this buffer, so the folder's name is known only after
        // the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder_ + "/" + name;
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string folder_;
};

// settings.ini as a FIFO once hung the game, --replay /dev/zero read until memory ran out and
// --replay of a folder played nothing without a word.
TEST_F(RegularFileTest, ReadsOnlyRegularFilesWithinTheBound) {
    // No one writes to this FIFO, so a plain blocking open for reading would never return.
    ASSERT_EQ(mkfifo((folder_ + "/fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        RegularFile::Outcome outcome;
        std::string text;  // what was read, or the start of why not
    } cases[] = {
        {write("small", "key = value\n"), RegularFile::Outcome::Read, "key = value\n"},
        {write("empty", ""), RegularFile::Outcome::Read, ""},
        {write("at the bound", std::string(16, 'x')), RegularFile::Outcome::Read, std::string(16, 'x')},
        {write("past the bound", std::string(17, 'x')), RegularFile::Outcome::Refused,
         "is larger than 16 bytes"},
        {folder_ + "/absent", RegularFile::Outcome::Missing, ""},
        {folder_, RegularFile::Outcome::Refused, "is a folder"},
        {folder_ + "/fifo", RegularFile::Outcome::Refused, "is a FIFO"},
        {"/dev/zero", RegularFile::Outcome::Refused, "is a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "untouched";
        std::string why;
        EXPECT_EQ(RegularFile::read(c.path, 16, &text, &why), c.outcome);
        if (c.outcome == RegularFile::Outcome::Read) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(text, "untouched");
            // A prefix test; for the absent file the expected start is empty and any reason
            // passes.
            EXPECT_EQ(why.rfind(c.text, 0), 0u) << why;
        }
    }
}

}  // namespace
