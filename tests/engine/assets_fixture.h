#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessPlatform.h"

// A headless platform whose asset root is a fresh temporary folder the test writes files into.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("zelvoria-assets-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        platform_ = std::make_unique<engine::HeadlessPlatform>(root_.string());
    }
    void TearDown() override {
        platform_.reset();
        std::filesystem::remove_all(root_);
    }

    void write(const std::string& name, const std::string& bytes) {
        const auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The start of a PNG up to its IHDR chunk: enough for the size, which is all the headless
    // build reads without a decoder.
    static std::string pngHeader(std::uint32_t width, std::uint32_t height) {
        std::string bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
        for (std::uint32_t v : {width, height}) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                bytes.push_back(static_cast<char>((v >> shift) & 0xff));
            }
        }
        bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
        return bytes;
    }

    std::filesystem::path root_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
};
