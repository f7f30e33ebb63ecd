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

// Whether a relative name has a ".." element, the only kind that can lead above where it starts.
bool climbs(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

bool FileSystem::leadsOutside(const std::string& name) const {
    if (root_.empty()) {
        return false;
    }
    // The pack's own names are relative and climb nowhere: they stay below the root without the
    // cost of normalising both paths, which a battle would pay for every sound and picture.
    if (!name.empty() && name.front() != '/' && !climbs(name)) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(root_, error).lexically_normal();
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
    if (name.front() != '/') {
        // What path's operator/ gives for a relative name, without building two paths.
        return root_.back() == '/' ? root_ + name : root_ + '/' + name;
    }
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
