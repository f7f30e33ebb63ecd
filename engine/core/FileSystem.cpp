/*
 * Turns asset names into paths under root_ and reads the files behind them. exists() and
 * readFile() both go through fullPath(), whose empty result for a name leading outside counts as a
 * file that is not there. An empty root_ switches the check off and leaves names as they are.
 */
#include "engine/core/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Whether `path` is `root` or below it, by their written form; both are already normal.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
    // Compares whole path elements, not characters, so "/data/assets2" is not taken to be within
    // "/data/assets".
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        // A trailing separator of the root gives an empty last element.
        if (r->empty() && std::next(r) == root.end()) {
            break;
        }
        if (p == path.end() || *p != *r) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool FileSystem::leadsOutside(const std::string& name) const {
    if (root_.empty()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(root_, error).lexically_normal();
    // Joining with an absolute name drops the root, so "/etc/x" stays "/etc/x" and fails the
    // comparison. With root "/a/b", "../x" becomes "/a/x" and fails at "b".
    const std::filesystem::path full = (root / name).lexically_normal();
    return !isWithin(full, root);
}

std::string FileSystem::fullPath(const std::string& name) const {
    if (name.empty() || root_.empty()) {
        return name;
    }
    if (leadsOutside(name)) {
        return {};
    }
    // Built on the root as it was set, not on the absolute form used for the check.
    return (std::filesystem::path(root_) / name).string();
}

bool FileSystem::exists(const std::string& name) const {
    // Passing an error code makes a failed lookup return false instead of throwing.
    std::error_code error;
    const std::string path = fullPath(name);
    return !path.empty() && std::filesystem::is_regular_file(path, error);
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
    // Assigned only on this path, so a failed read leaves the caller's string as it was. An empty
    // file succeeds with an empty string.
    out = buffer.str();
    return true;
}

}  // namespace engine
