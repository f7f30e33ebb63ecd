#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// An empty folder of this test process's own under the test temporary folder, for asset files a
// test writes; removed with everything in it when the object goes, however the test ended.
class TestAssetFolder {
public:
    explicit TestAssetFolder(const std::string& what)
        : path_(testing::TempDir() + "zelvoria-" + what + "-" + std::to_string(getpid())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestAssetFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestAssetFolder(const TestAssetFolder&) = delete;
    TestAssetFolder& operator=(const TestAssetFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
