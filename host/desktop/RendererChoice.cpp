/*
 * Settles whether SDL's own software renderer draws the window. The caller parses a setting into a
 * choice, looks for a GPU in the device folder only when that choice is automatic on Linux, and
 * passes both results to drawsInSoftware. The functions share no state, and an error while opening
 * or checking a path counts as no device.
 */
#include "RendererChoice.h"

#include <filesystem>

namespace {

#if defined(__linux__)
constexpr bool kLinuxDevices = true;
#else
constexpr bool kLinuxDevices = false;
#endif

bool anyEntryStartsWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return false;
    }
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than the prefix: renderD128 matches renderD, a bare renderD does
        // not.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// On false, *choice keeps the value it had, so the caller picks the fallback.
bool parseRendererChoice(const std::string& text, RendererChoice* choice) {
    if (text == "auto") {
        *choice = RendererChoice::automatic;
    } else if (text == "gpu") {
        *choice = RendererChoice::gpu;
    } else if (text == "software") {
        *choice = RendererChoice::software;
    } else {
        return false;
    }
    return true;
}

bool gpuDeviceMayExist(const std::string& devRoot) {
    const std::filesystem::path root(devRoot);
    // nvidiactl and nvidia-modeset come with the driver even without a card; nvidia0 is a card.
    for (const char* card : {"nvidia0", "nvidia1", "nvidia2", "nvidia3"}) {
        std::error_code error;
        if (std::filesystem::exists(root / card, error)) {
            return true;
        }
    }
    std::error_code error;
    if (std::filesystem::exists(root / "dxg", error)) {
        return true;
    }
    return anyEntryStartsWith(root / "dri", "renderD");
}

bool devicesNameTheGpu() {
    return kLinuxDevices;
}

// gpuPossible counts only for automatic; an explicit gpu stays with the GPU whatever the device
// folder holds.
bool drawsInSoftware(RendererChoice choice, bool gpuPossible) {
    switch (choice) {
        case RendererChoice::gpu:
            return false;
        case RendererChoice::software:
            return true;
        case RendererChoice::automatic:
            break;
    }
    return !gpuPossible;
}
