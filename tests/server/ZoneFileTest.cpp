/*
 * Fills a scratch folder with files, links and a FIFO, checks which paths ZoneFile::read accepts,
 * then takes the closing rule from the bytes of a copied Tokyo file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFolder.h"
#include "ZoneFile.h"

namespace {

void write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a test reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Only a regular zone file is read: a FIFO in the zone folder would block the server at start
// if it were opened for reading, and a device would feed it without end.
TEST(ZoneFile, OnlyARegularZoneFileIsRead) {
    const std::string folder = freshTestFolder("zone_file");
    const std::string tokyo = "/usr/share/zoneinfo/Asia/Tokyo";
    ASSERT_EQ(mkfifo((folder + "/Fifo").c_str(), 0600), 0);
    write(folder + "/Text", "no zone here\n");
    // Four magic bytes plus kMaxBytes zeros: four bytes over kMaxBytes, yet it starts like a zone
    // file, unlike Text.
    write(folder + "/Huge", "TZif" + std::string(ZoneFile::kMaxBytes, '\0'));
    std::filesystem::create_directory(folder + "/Folder");
    std::filesystem::create_symlink(folder + "/Fifo", folder + "/LinkToFifo");
    std::filesystem::copy_file(tokyo, folder + "/Copy");
    std::filesystem::create_symlink(folder + "/Copy", folder + "/LinkToCopy");

    const std::pair<std::string, bool> cases[] = {
        {folder + "/Fifo", false}, {folder + "/LinkToFifo", false}, {folder + "/Text", false},
        {folder + "/Huge", false}, {folder + "/Folder", false},     {folder + "/Missing", false},
        {"/dev/zero", false},      {folder + "/Copy", true},        {folder + "/LinkToCopy", true},
    };
    for (const auto& [path, readable] : cases) {
        std::string bytes;
        std::string error;
        EXPECT_EQ(ZoneFile::read(path, &bytes, &error), readable) << path << ": " << error;
        // A refusal has to give a reason, and a success has to leave error empty.
        EXPECT_EQ(error.empty(), readable) << path << ": " << error;
    }
    std::string bytes;
    std::string error;
    ASSERT_TRUE(ZoneFile::read(folder + "/Copy", &bytes, &error)) << error;
    // POSIX rules count offsets westward, so JST-9 is nine hours ahead of UTC.
    EXPECT_EQ(ZoneFile::closingRule(bytes), "JST-9");
    std::filesystem::remove_all(folder);
}

}  // namespace
