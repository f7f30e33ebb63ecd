/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with its
 * contents when the object goes.
 */
#include "TemporaryFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

bool TemporaryFolder::create(const std::string& prefix, std::string* error) {
    std::error_code noTemp;
    std::string pattern = (std::filesystem::temp_directory_path(noTemp) / (prefix + "-XXXXXX")).string();
    if (noTemp || mkdtemp(pattern.data()) == nullptr) {
        *error = "cannot make a temporary folder";
        return false;
    }
    // mkdtemp has replaced the X's in place, so pattern now holds the real name. path_ is set only
    // on success, so the destructor has nothing to remove after a failed first create.
    path_ = pattern;
    return true;
}
