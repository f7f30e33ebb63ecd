/*
 * These tests check pictures that leave or enter the engine as files, and the renderer's answer to
 * a bad size. A rendered frame is saved as PNG, decoded again and compared byte for byte with the
 * fixture's frame_. Files live in a scratch folder, which each test that uses it removes when it
 * reaches its end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "OffscreenFrame.h"
#include "engine/backend/sdl/SdlImageDecoder.h"
#include "engine/core/LayerColor.h"

namespace {

using PngOutput = OffscreenFrame;

std::filesystem::path scratchFile(const std::string& name) {
    // The process id keeps test processes running at the same time from deleting each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("zelvoria-sdl-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

TEST_F(PngOutput, SavedFrameDecodesToTheSamePixels) {
    auto layer = engine::LayerColor::create({10, 200, 30, 255}, 16, 8);
    layer->setPosition(0, 0);
    scene_->addChild(layer.get());
    render();

    const auto path = scratchFile("frame.png");
    ASSERT_TRUE(renderer_->savePng(path.string()));
    engine::Image decoded;
    engine::SdlImageDecoder decoder;
    ASSERT_TRUE(decoder.decodeFile(path.string(), decoded));
    ASSERT_EQ(decoded.width, kSize);
    ASSERT_EQ(decoded.height, kSize);
    EXPECT_EQ(decoded.pixels, frame_.pixels);
    // The layer sits at the bottom left, which is the bottom rows of the file.
    const size_t bottomLeft = static_cast<size_t>(kSize - 1) * kSize * 4;
    // Four bytes per pixel, so +1 is green. The layer is 8 high, so the top left pixel, checked
    // next, stays black.
    EXPECT_EQ(decoded.pixels[bottomLeft + 1], 200);
    EXPECT_EQ(decoded.pixels[1], 0);
    std::filesystem::remove_all(path.parent_path());
}

TEST(ImageDecoding, UnreadableFilesFailAndLeaveTheImageAlone) {
    engine::SdlImageDecoder decoder;
    engine::Image image;
    // A marker value: a failed decode must not overwrite it.
    image.width = 3;
    const auto notPng = scratchFile("not-a.png");
    {
        std::FILE* f = std::fopen(notPng.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("plain text", f);
        std::fclose(f);
    }
    for (const auto& path : {notPng, scratchFile("absent.png")}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(decoder.decodeFile(path.string(), image));
        EXPECT_EQ(image.width, 3);
    }
    std::filesystem::remove_all(notPng.parent_path());
}

TEST(OffscreenRenderer, RefusesAnEmptyFrame) {
    std::string error;
    EXPECT_FALSE(engine::SdlRenderer::createOffscreen(0, 10, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
