/*
 * Checks how the program decides between the GPU and software drawing. gpuDeviceMayExist() is run
 * on throwaway folders laid out like a device directory, drawsInSoftware() combines its kind of
 * answer with the user's choice, and parseRendererChoice() reads that choice from text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "RendererChoice.h"

namespace {

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string. On failure the path stays empty, which the test asserts against before it
        // creates files.
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvoria-dev-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload reports failure through its argument rather than by throwing,
        // which a destructor must not do.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    void touch(const std::string& name) const {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        // Names such as "dri/card0" need their "dri" folder first. The entries are plain files, so
        // the expected results rest on names and not on real device nodes.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file).put('\n');
    }

private:
    std::string path_;
};

struct DeviceCase {
    std::vector<std::string> files;
    bool gpu;
};

TEST(RendererChoice, AGpuIsARenderNodeOrAnNvidiaCard) {
    const std::vector<DeviceCase> cases = {
        {{}, false},
        {{"null", "tty0"}, false},
        // simpledrm or a virtual framebuffer: a card to show a picture on, no GPU to draw it.
        {{"dri/card0"}, false},
        {{"dri/card0", "dri/renderD128"}, true},
        {{"dri/renderD129"}, true},
        // NVIDIA's control devices come with the driver, also on a machine without the card.
        {{"nvidiactl", "nvidia-modeset"}, false},
        {{"nvidiactl", "nvidia0"}, true},
        // WSL 2's GPU.
        {{"dxg"}, true},
    };
    for (const DeviceCase& c : cases) {
        TempDir dev;
        ASSERT_FALSE(dev.path().empty());
        std::string listed;
        for (const std::string& file : c.files) {
            dev.touch(file);
            listed += file + " ";
        }
        EXPECT_EQ(gpuDeviceMayExist(dev.path()), c.gpu) << listed;
    }
    EXPECT_FALSE(gpuDeviceMayExist("/no/such/folder"));
}

TEST(RendererChoice, AutoFollowsTheDevicesAndAForcedChoiceDoesNot) {
    EXPECT_TRUE(drawsInSoftware(RendererChoice::automatic, false));
    EXPECT_FALSE(drawsInSoftware(RendererChoice::automatic, true));
    EXPECT_TRUE(drawsInSoftware(RendererChoice::software, true));
    EXPECT_FALSE(drawsInSoftware(RendererChoice::gpu, false));

    const std::vector<std::pair<const char*, RendererChoice>> names = {
        {"auto", RendererChoice::automatic},
        {"gpu", RendererChoice::gpu},
        {"software", RendererChoice::software}};
    for (const auto& [name, expected] : names) {
        // Start from a value other than the expected one, so that a parser which reports success
        // without storing anything fails the test.
        RendererChoice choice =
            expected == RendererChoice::gpu ? RendererChoice::software : RendererChoice::gpu;
        ASSERT_TRUE(parseRendererChoice(name, &choice)) << name;
        EXPECT_EQ(choice, expected) << name;
    }
    // A rejected name must leave the caller's value alone. "GPU" shows that case matters, "soft"
    // that a prefix is not enough.
    RendererChoice kept = RendererChoice::gpu;
    for (const char* bad : {"", "GPU", "opengl", "soft"}) {
        EXPECT_FALSE(parseRendererChoice(bad, &kept)) << bad;
        EXPECT_EQ(kept, RendererChoice::gpu);
    }
}

}  // namespace
