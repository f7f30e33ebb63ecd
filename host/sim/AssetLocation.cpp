#include "AssetLocation.h"

#include <filesystem>
#include <system_error>

std::string defaultAssetDir(const std::string& buildTreePack) {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // The generator writes this stamp last: a folder that has it holds a whole pack.
        const std::filesystem::path installed = binary.parent_path().parent_path() / "share" / "zelvoria";
        if (std::filesystem::exists(installed / ".zelvoria-pack.stamp", error)) {
            return installed.string();
        }
    }
    return buildTreePack;
}
