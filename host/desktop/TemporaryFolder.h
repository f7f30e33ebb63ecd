#pragma once

#include <string>

// A temporary folder, removed with everything in it when it goes.
class TemporaryFolder {
public:
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    // Makes the folder, named after `prefix`; false with the reason in *error.
    bool create(const std::string& prefix, std::string* error);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
