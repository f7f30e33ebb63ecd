/*
 * Loads pictures through the director's texture cache and checks what comes back. Most tests write
 * small files with write(), ask addImage for them by name, and compare the returned pointer and
 * the failures listed by platform_->missing(). Most of these files hold little more than a header,
 * which gives the size when no decoder is installed. Tests that install a decoder keep it on their
 * own stack and take it out of the director before they end. The last test leaves the cache aside
 * and follows a renderer handle through replacement and destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "assets_fixture.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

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
    // The same pointer and a count of one show that the second request was answered from the
    // cache, not by a second texture.
    EXPECT_EQ(cache.addImage("ui/button.png"), texture);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(texture->name(), "ui/button.png");
    EXPECT_EQ(texture->pixelsWide(), 100);
    EXPECT_EQ(texture->pixelsHigh(), 50);
    EXPECT_FALSE(texture->image().hasPixels());

    // The factor changes after the load, so contentSize() has to follow the current one: 100x50
    // pixels at factor 2 are 50x25 points.
    Director::instance()->setContentScaleFactor(2);
    EXPECT_EQ(texture->contentSize(), engine::Size(50, 25));
}

TEST_F(TextureCacheTest, AMissingOrUnreadablePictureIsNullAndReportedOnce) {
    write("broken.png", "not a picture");
    auto& cache = Director::instance()->textureCache();
    // The second pass asks for the same two names again, yet the list below holds each failure
    // once. A failed name must therefore be remembered, although it adds nothing to count().
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(cache.addImage("absent.png"), nullptr);
        EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    }
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(platform_->missing(),
              (std::vector<std::string>{"absent.png", "broken.png: not a PNG or JPEG picture"}));
}

TEST_F(TextureCacheTest, RemovedTexturesLiveOnInTheirHoldersAndReloadKeepsTheObject) {
    write("a.png", pngHeader(8, 8));
    auto& cache = Director::instance()->textureCache();
    // The cache's own reference goes away in removeTexture, so the test needs this one to keep
    // looking at the texture afterwards.
    RefPtr<Texture> held(cache.addImage("a.png"));
    const auto frame = engine::SpriteFrame::createWithTexture(held);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->rect(), engine::Rect(0, 0, 8, 8));

    const auto generation = held->generation();
    // Only the width differs from the first file, 16 instead of 8, so a reload that kept the old
    // picture would be noticed.
    write("a.png", pngHeader(16, 8));
    cache.reloadAll();
    EXPECT_EQ(cache.addImage("a.png"), held.get());
    EXPECT_EQ(held->pixelsWide(), 16);
    EXPECT_GT(held->generation(), generation);

    cache.removeTexture(held.get());
    EXPECT_EQ(cache.textureForName("a.png"), nullptr);
    EXPECT_EQ(frame->texture(), held.get());
    EXPECT_EQ(held->referenceCount(), 2);  // this test and the frame
    // Because held still keeps the old texture alive, its address cannot be reused, and a
    // different pointer proves that a new object was made.
    EXPECT_NE(cache.addImage("a.png"), held.get());
}

// Fills every picture with one colour and counts what it was asked to decode.
class SolidDecoder : public engine::ImageDecoder {
public:
    // The size is fixed at 2x3 whatever the header says, so only a file whose header gives 2x3
    // agrees with it. The call is counted before the failure exit, so failed decodes count too.
    bool decode(const std::string& bytes, Image& out, std::string& why) override {
        ++calls;
        if (bytes.find("corrupt") != std::string::npos) {
            why = "bad chunk";
            return false;
        }
        out.width = 2;
        out.height = 3;
        out.pixels.assign(2 * 3 * 4, 0x7f);
        return true;
    }
    int calls = 0;
};

TEST_F(TextureCacheTest, AnInstalledDecoderGivesThePixels) {
    SolidDecoder decoder;
    Director::instance()->setImageDecoder(&decoder);
    write("sprites/hero.png", pngHeader(2, 3) + "decoded by the backend");
    write("corrupt.png", pngHeader(2, 3) + "corrupt");
    // The header promises 4x4 while SolidDecoder returns 2x3, so this file is refused only after
    // it has been decoded.
    write("liar.png", pngHeader(4, 4) + "decodes to 2x3");
    auto& cache = Director::instance()->textureCache();

    Texture* texture = cache.addImage("sprites/hero.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->image().hasPixels());
    EXPECT_EQ(texture->pixelsHigh(), 3);
    EXPECT_EQ(decoder.calls, 1);

    // However many scenes ask for a picture that cannot be decoded, it is decoded and reported once.
    for (int scene = 0; scene < 3; ++scene) {
        EXPECT_EQ(cache.addImage("corrupt.png"), nullptr);
        EXPECT_EQ(cache.addImage("nowhere.png"), nullptr);
        EXPECT_EQ(cache.addImage("liar.png"), nullptr);
    }
    EXPECT_EQ(decoder.calls, 3);  // a file that is not there is not handed to the decoder
    EXPECT_EQ(platform_->missing(),
              (std::vector<std::string>{"corrupt.png: cannot be decoded (bad chunk)", "nowhere.png",
                                        "liar.png: decodes to another size than its header gives"}));
    // The decoder is a local variable, so the director must let go of its address before this
    // scope ends.
    Director::instance()->setImageDecoder(nullptr);
}

// The start of a JPEG: the start-of-image marker, an APP0 segment, then a baseline frame header.
std::string jpegHeader(int width, int height) {
    // The length is passed explicitly because the literal contains zero bytes, and a string built
    // from the bare literal would stop at the first one.
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    bytes += std::string("\xFF\xC0\x00\x11\x08", 5);
    // JPEG stores the height before the width, each with its high byte first: 320 wide and 200
    // high become 00 C8 01 40.
    bytes += {static_cast<char>(height >> 8), static_cast<char>(height & 0xff), static_cast<char>(width >> 8),
              static_cast<char>(width & 0xff)};
    bytes += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return bytes;
}

TEST_F(TextureCacheTest, PicturesAreCheckedByTheirHeaderBeforeAnyDecoding) {
    SolidDecoder decoder;
    Director::instance()->setImageDecoder(&decoder);
    auto& cache = Director::instance()->textureCache();
    cache.setMaxTextureSize(4096);  // what a small GPU says
    struct Case {
        const char* name;
        std::string bytes;
        const char* report;  // null: loads
    };
    // The limit is tested on both sides: 4097 is refused and 4096 passes. The cut files end inside
    // the size fields. The JPEG keeps 20 + 5 + 1 bytes, so only half of its height is left, and a
    // PNG's height begins after byte 20.
    const Case cases[] = {
        {"huge.png", pngHeader(100000, 100000),
         "huge.png: 100000x100000 pixels is larger than the largest texture (4096 on a side)"},
        {"tall.png", pngHeader(16, 4097),
         "tall.png: 16x4097 pixels is larger than the largest texture (4096 on a side)"},
        {"huge.jpg", jpegHeader(60000, 20),
         "huge.jpg: 60000x20 pixels is larger than the largest texture (4096 on a side)"},
        {"zero.png", pngHeader(0, 10), "zero.png: not a PNG or JPEG picture"},
        {"cut.png", pngHeader(10, 10).substr(0, 20), "cut.png: not a PNG or JPEG picture"},
        {"cut.jpg", jpegHeader(10, 10).substr(0, 26), "cut.jpg: not a PNG or JPEG picture"},
        {"gif.png", "GIF89a\x02\x00\x03\x00", "gif.png: not a PNG or JPEG picture"},
        {"edge.png", pngHeader(4096, 2) + "pixels", nullptr},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        write(c.name, c.bytes);
        // The case without a report is written but not requested yet, so that the decoder count
        // below covers refused files alone.
        if (c.report) {
            EXPECT_EQ(cache.addImage(c.name), nullptr) << c.name;
            expected.push_back(c.report);
        }
    }
    EXPECT_EQ(decoder.calls, 0);  // nothing refused was decoded
    EXPECT_EQ(platform_->missing(), expected);
    // The edge case passes the header check and reaches the decoder (which makes it 2x3: refused).
    EXPECT_EQ(cache.addImage("edge.png"), nullptr);
    EXPECT_EQ(decoder.calls, 1);

    // Without a decoder the header gives the size, for PNG and JPEG alike.
    Director::instance()->setImageDecoder(nullptr);
    write("photo.jpg", jpegHeader(320, 200));
    Texture* photo = cache.addImage("photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->pixelsWide(), 320);
    EXPECT_EQ(photo->pixelsHigh(), 200);

    // A renderer without a stated limit, or one above it, gets the default.
    cache.setMaxTextureSize(0);
    EXPECT_EQ(cache.maxTextureSize(), engine::TextureCache::kDefaultMaxTextureSize);
    cache.setMaxTextureSize(16384);
    EXPECT_EQ(cache.maxTextureSize(), engine::TextureCache::kDefaultMaxTextureSize);
}

TEST_F(TextureCacheTest, NamesThatLeadOutsideTheAssetFolderAreRefused) {
    write("inside/a.png", pngHeader(4, 4));
    // Two dots inside a name climb nowhere.
    write("inside/..a.png", pngHeader(4, 4));
    // The file really exists, next to the asset folder, so a null result comes from the refusal of
    // the name and not from a missing file.
    const auto outside = root_.parent_path() / (root_.filename().string() + "-outside.png");
    std::ofstream(outside, std::ios::binary) << pngHeader(4, 4);
    // These try a step up, an absolute path, a way down and then up twice, and the parent folder
    // itself.
    const std::string escapes[] = {"../" + outside.filename().string(), outside.string(),
                                   "inside/../../" + outside.filename().string(), "inside/../.."};
    auto& cache = Director::instance()->textureCache();
    const auto& files = Director::instance()->fileSystem();
    std::vector<std::string> expected;
    for (const std::string& name : escapes) {
        EXPECT_TRUE(files.leadsOutside(name)) << name;
        EXPECT_EQ(files.fullPath(name), "") << name;
        EXPECT_EQ(cache.addImage(name), nullptr) << name;
        expected.push_back(name + ": leads outside the asset folder");
    }
    EXPECT_EQ(platform_->missing(), expected);
    // Going up is allowed as long as the path stays within the folder: inside/../inside/a.png
    // returns to the root but never passes it.
    for (const std::string name : {"inside/a.png", "inside/../inside/a.png", "./inside/a.png",
                                   "inside/..a.png", "inside/./a.png", "inside//a.png"}) {
        EXPECT_FALSE(files.leadsOutside(name)) << name;
        EXPECT_NE(cache.addImage(name), nullptr) << name;
    }
    std::filesystem::remove(outside);
}

TEST_F(TextureCacheTest, TheRendererHandleIsReleasedWhenReplacedAndWhenTheTextureDies) {
    // Being static, the list can be used by the lambda without a capture. It also outlives one run
    // of the test, hence the clear().
    static std::vector<void*> released;
    released.clear();
    auto release = [](void* handle) { released.push_back(handle); };
    int first = 0;
    int second = 0;
    {
        auto texture = Texture::create("made", Image{1, 1, {0, 0, 0, 0}});
        texture->setRendererHandle(&first, release);
        EXPECT_EQ(texture->rendererHandleGeneration(), texture->generation());
        // A new image moves the texture's generation on while the handle keeps the one it was set
        // with. The mismatch shows that the handle belongs to older pixels.
        texture->setImage(Image{2, 2, std::vector<std::uint8_t>(16)});
        EXPECT_NE(texture->rendererHandleGeneration(), texture->generation());
        texture->setRendererHandle(&second, release);
        EXPECT_EQ(released, std::vector<void*>{&first});
    }
    // The end of the block drops the last reference, and the texture releases its second handle as
    // it dies.
    EXPECT_EQ(released, (std::vector<void*>{&first, &second}));
}

}  // namespace
