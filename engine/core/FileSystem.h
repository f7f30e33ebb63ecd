#pragma once

#include <string>

namespace engine {

// Assets are named relative to one root folder, and never lead out of it.
class FileSystem {
public:
    void setAssetRoot(std::string root) { root_ = std::move(root); }
    const std::string& assetRoot() const { return root_; }
    // The path of an asset name; names that are already absolute pass through. Empty for a name that
    // leads outside the asset root ("../x", "/etc/x", "a/../../x"), so nothing outside is ever read.
    std::string fullPath(const std::string& name) const;
    // True for a name that would lead outside the asset root. Without a root every name is allowed.
    bool leadsOutside(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The whole file, or false when it cannot be read.
    bool readFile(const std::string& name, std::string& out) const;

private:
    std::string root_;
};

}  // namespace engine
