#include "engine/core/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

std::string FileSystem::fullPath(const std::string& name) const {
    if (name.empty() || name.front() == '/' || root_.empty()) {
        return name;
    }
    return (std::filesystem::path(root_) / name).string();
}

bool FileSystem::exists(const std::string& name) const {
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file(fullPath(name), error);
}

bool FileSystem::readFile(const std::string& name, std::string& out) const {
    if (!exists(name)) {
        return false;
    }
    std::ifstream in(fullPath(name), std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

}  // namespace engine
