#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessPlatform.h"

// A headless engine whose asset folder is a scratch folder the fuzz input is written into, so that
// the loaders are driven exactly as the game drives them: by asset name, through the file system.
class FuzzAssetRoot {
public:
    FuzzAssetRoot() {
        const char* shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        root_ = base / ("zelvoria-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        platform_ = std::make_unique<engine::HeadlessPlatform>(root_.string());
    }
    ~FuzzAssetRoot() {
        platform_.reset();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
};
