#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// An empty folder of this test process's own under the test temporary folder, named after `what`;
// whatever an earlier run left there is gone. The caller removes it when done.
inline std::string freshTestFolder(const std::string& what) {
    const std::string folder = testing::TempDir() + "zelvoria_" + what + "_" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
