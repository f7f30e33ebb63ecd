#include <gtest/gtest.h>

#include <algorithm>

#include "assets_fixture.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"

using engine::Director;
using engine::Image;
using engine::RefPtr;
using engine::Texture;

namespace {

using TextureCacheTest = AssetsTest;

TEST_F(TextureCacheTest, LoadsOncePerNameWithItsSizeInPixelsAndPoints) {
    write("ui/button.png", pngHeader(100, 50));
    auto& cache = Director::instance()->textureCache();
    Texture* texture = cache.addImage("ui/button.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache.addImage("ui/button.png"), texture);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(texture->name(), "ui/button.png");
    EXPECT_EQ(texture->pixelsWide(), 100);
    EXPECT_EQ(texture->pixelsHigh(), 50);
    EXPECT_FALSE(texture->image().hasPixels());

    Director::instance()->setContentScaleFactor(2);
    EXPECT_EQ(texture->contentSize(), engine::Size(50, 25));
}

TEST_F(TextureCacheTest, AMissingOrUnreadablePictureIsNullAndReportedOnce) {
    write("broken.png", "not a picture");
    auto& cache = Director::instance()->textureCache();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(cache.addImage("absent.png"), nullptr);
        EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    }
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(platform_->missing(), (std::vector<std::string>{"absent.png", "broken.png"}));
}

TEST_F(TextureCacheTest, RemovedTexturesLiveOnInTheirHoldersAndReloadKeepsTheObject) {
    write("a.png", pngHeader(8, 8));
    auto& cache = Director::instance()->textureCache();
    RefPtr<Texture> held(cache.addImage("a.png"));
    const auto frame = engine::SpriteFrame::createWithTexture(held);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->rect(), engine::Rect(0, 0, 8, 8));

    const auto generation = held->generation();
    write("a.png", pngHeader(16, 8));
    cache.reloadAll();
    EXPECT_EQ(cache.addImage("a.png"), held.get());
    EXPECT_EQ(held->pixelsWide(), 16);
    EXPECT_GT(held->generation(), generation);

    cache.removeTexture(held.get());
    EXPECT_EQ(cache.textureForName("a.png"), nullptr);
    EXPECT_EQ(frame->texture(), held.get());
    EXPECT_EQ(held->referenceCount(), 2);  // this test and the frame
    EXPECT_NE(cache.addImage("a.png"), held.get());
}

// Fills every picture with one colour and counts what it was asked to decode.
class SolidDecoder : public engine::ImageDecoder {
public:
    bool decode(const std::string& path, Image& out) override {
        paths.push_back(path);
        if (path.find("corrupt") != std::string::npos) {
            return false;
        }
        out.width = 2;
        out.height = 3;
        out.pixels.assign(2 * 3 * 4, 0x7f);
        return true;
    }
    std::vector<std::string> paths;
};

TEST_F(TextureCacheTest, AnInstalledDecoderGivesThePixels) {
    SolidDecoder decoder;
    Director::instance()->setImageDecoder(&decoder);
    write("sprites/hero.png", "decoded by the backend");
    write("corrupt.png", "x");
    auto& cache = Director::instance()->textureCache();

    Texture* texture = cache.addImage("sprites/hero.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->image().hasPixels());
    EXPECT_EQ(texture->pixelsHigh(), 3);
    ASSERT_EQ(decoder.paths.size(), 1u);
    EXPECT_EQ(std::filesystem::path(decoder.paths[0]), root_ / "sprites/hero.png");

    EXPECT_EQ(cache.addImage("corrupt.png"), nullptr);
    EXPECT_EQ(cache.addImage("nowhere.png"), nullptr);
    EXPECT_EQ(decoder.paths.size(), 2u);  // a file that is not there is not handed to the decoder
    EXPECT_EQ(platform_->missing(), (std::vector<std::string>{"corrupt.png", "nowhere.png"}));
    Director::instance()->setImageDecoder(nullptr);
}

TEST_F(TextureCacheTest, TheRendererHandleIsReleasedWhenReplacedAndWhenTheTextureDies) {
    static std::vector<void*> released;
    released.clear();
    auto release = [](void* handle) { released.push_back(handle); };
    int first = 0;
    int second = 0;
    {
        auto texture = Texture::create("made", Image{1, 1, {0, 0, 0, 0}});
        texture->setRendererHandle(&first, release);
        EXPECT_EQ(texture->rendererHandleGeneration(), texture->generation());
        texture->setImage(Image{2, 2, std::vector<std::uint8_t>(16)});
        EXPECT_NE(texture->rendererHandleGeneration(), texture->generation());
        texture->setRendererHandle(&second, release);
        EXPECT_EQ(released, std::vector<void*>{&first});
    }
    EXPECT_EQ(released, (std::vector<void*>{&first, &second}));
}

}  // namespace
