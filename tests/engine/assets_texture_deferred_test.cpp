#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "assets_fixture.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/assets/ImageHeader.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

using engine::Director;
using engine::Image;
using engine::ImageHeader;
using engine::RefPtr;
using engine::Texture;

namespace {

// A JPEG's start: SOI, an APP0 segment of `app0Length` bytes and a Huffman table (0xC4, which
// must not be taken for a frame header), then the frame header `frameMarker` with the size.
std::string jpegHeader(int width, int height, unsigned char frameMarker = 0xC0, int app0Length = 16) {
    std::string bytes("\xFF\xD8", 2);
    bytes += std::string("\xFF\xE0", 2);
    bytes.push_back(static_cast<char>(app0Length >> 8));
    bytes.push_back(static_cast<char>(app0Length & 0xff));
    bytes += std::string(static_cast<std::size_t>(app0Length - 2), 'j');
    bytes += std::string("\xFF\xC4\x00\x05\x01\x02\x03", 7);
    bytes += std::string("\xFF\xFF", 2);  // a fill byte before the next marker
    bytes.push_back('\xFF');
    bytes.push_back(static_cast<char>(frameMarker));
    bytes += std::string("\x00\x11\x08", 3);
    bytes.push_back(static_cast<char>(height >> 8));
    bytes.push_back(static_cast<char>(height & 0xff));
    bytes.push_back(static_cast<char>(width >> 8));
    bytes.push_back(static_cast<char>(width & 0xff));
    bytes += std::string(12, '\x01');
    return bytes;
}

std::string pngOf(std::uint32_t width, std::uint32_t height) {
    struct Access : AssetsTest {
        using AssetsTest::pngHeader;
    };
    return Access::pngHeader(width, height);
}

TEST(ImageHeaderTest, ReadsTheSizeOfPngAndJpegAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int width;
        int height;
    };
    const std::string jpeg = jpegHeader(640, 1138);
    const Case cases[] = {
        {"png", pngOf(100, 50), true, 100, 50},
        {"png without its IHDR", pngOf(100, 50).substr(0, 20), false, 0, 0},
        {"png of zero width", pngOf(0, 50), false, 0, 0},
        {"png of 70000 on a side: read, for the cache to refuse", pngOf(70000, 5), true, 70000, 5},
        {"baseline jpeg", jpeg, true, 640, 1138},
        {"progressive jpeg with a long APP0", jpegHeader(320, 200, 0xC2, 5000), true, 320, 200},
        {"jpeg cut inside its frame header", jpeg.substr(0, jpeg.size() - 16), false, 0, 0},
        {"jpeg whose scan comes before a frame", std::string("\xFF\xD8\xFF\xDA\x00\x04xx", 8), false, 0, 0},
        {"text", "not a picture at all", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    const auto dir =
        std::filesystem::temp_directory_path() / ("zelvoria-header-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(ImageHeader::readSize(c.bytes, width, height), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(width, c.width) << c.what;
            EXPECT_EQ(height, c.height) << c.what;
        }
        // The file reader reads in blocks and must agree with the whole-bytes reader.
        const auto path = dir / "picture";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        int fileWidth = 0;
        int fileHeight = 0;
        EXPECT_EQ(ImageHeader::readFileSize(path.string(), fileWidth, fileHeight), c.ok)
            << c.what << " (file)";
        EXPECT_EQ(fileWidth, c.ok ? c.width : 0) << c.what << " (file)";
        EXPECT_EQ(fileHeight, c.ok ? c.height : 0) << c.what << " (file)";
    }
    int width = 0;
    int height = 0;
    EXPECT_FALSE(ImageHeader::readFileSize((dir / "absent").string(), width, height));
    std::filesystem::remove_all(dir);
}

// Gives every picture the size its header claims, in one colour, and counts its calls, which
// may come from worker threads. A picture of 3 x 7 pixels stands for one whose pixels are damaged.
class HeaderSizedDecoder : public engine::ImageDecoder {
public:
    bool decode(const std::string& bytes, Image& out, std::string& why) override {
        while (!open.load()) {
            std::this_thread::yield();
        }
        ++calls;
        int width = 0;
        int height = 0;
        if (!ImageHeader::readSize(bytes, width, height) || (width == 3 && height == 7)) {
            why = "damaged";
            return false;
        }
        out.width = width;
        out.height = height;
        out.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0x5a);
        return true;
    }
    std::atomic<int> calls{0};
    // Decodes wait while this is false, so a test can hold workers in the middle of their work.
    std::atomic<bool> open{true};
};

class DeferredTextureTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        Director::instance()->setImageDecoder(&decoder_);
    }
    void TearDown() override {
        cache().setDecodeOnFirstDraw(false);
        cache().removeAll();
        Director::instance()->setImageDecoder(nullptr);
        AssetsTest::TearDown();
    }
    static engine::TextureCache& cache() { return Director::instance()->textureCache(); }

    HeaderSizedDecoder decoder_;
};

TEST_F(DeferredTextureTest, ASizeAtLoadAndThePixelsOnceAtTheFirstDraw) {
    write("bg.jpg", jpegHeader(64, 32));
    write("corrupt.png", pngOf(3, 7));
    cache().setDecodeOnFirstDraw(true);

    Texture* texture = cache().addImage("bg.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(decoder_.calls, 0);
    EXPECT_EQ(texture->pixelsWide(), 64);
    EXPECT_EQ(texture->pixelsHigh(), 32);
    EXPECT_TRUE(texture->decodePending());
    EXPECT_FALSE(texture->image().hasPixels());
    EXPECT_EQ(cache().pixelBytes(), 0u);
    cache().reloadAll();  // a lost context: nothing is decoded before the next draw
    EXPECT_EQ(decoder_.calls, 0);
    EXPECT_TRUE(texture->decodePending());
    const auto generation = texture->generation();

    EXPECT_TRUE(texture->decodedImage().hasPixels());
    EXPECT_EQ(texture->decodedImage().pixels[0], 0x5a);
    EXPECT_EQ(decoder_.calls, 1);
    EXPECT_FALSE(texture->decodePending());
    EXPECT_EQ(texture->generation(), generation);  // decoding is not a change of picture
    EXPECT_EQ(cache().pixelBytes(), 64u * 32u * 4u);

    // A file whose header reads but whose pixels do not decode keeps its size, draws nothing and
    // is reported once, at the draw that tried.
    Texture* corrupt = cache().addImage("corrupt.png");
    ASSERT_NE(corrupt, nullptr);
    EXPECT_FALSE(corrupt->decodedImage().hasPixels());
    EXPECT_EQ(corrupt->pixelsWide(), 3);
    EXPECT_FALSE(corrupt->decodedImage().hasPixels());
    EXPECT_EQ(decoder_.calls, 2);  // tried once, not at every draw

    EXPECT_EQ(cache().addImage("nowhere.png"), nullptr);
    write("text.png", "no picture");
    EXPECT_EQ(cache().addImage("text.png"), nullptr);
    EXPECT_EQ(platform_->missing(),
              (std::vector<std::string>{"corrupt.png: cannot be decoded (damaged)", "nowhere.png",
                                        "text.png: not a PNG or JPEG picture"}));
}

TEST_F(DeferredTextureTest, WithoutADecoderAJpegStillHasItsSize) {
    Director::instance()->setImageDecoder(nullptr);
    write("photo.jpg", jpegHeader(300, 200, 0xC2));
    Texture* texture = cache().addImage("photo.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelsWide(), 300);
    EXPECT_EQ(texture->pixelsHigh(), 200);
    EXPECT_FALSE(texture->decodedImage().hasPixels());
}

TEST_F(DeferredTextureTest, BackgroundDecodesAreTakenByTheFirstLoadOfTheirName) {
    write("stage2.jpg", jpegHeader(40, 30));
    write("stage3.png", pngOf(8, 8));
    decoder_.open = false;
    cache().preloadInBackground({"stage2.jpg", "stage3.png", "absent.jpg"});
    cache().preloadInBackground({"stage2.jpg"});  // already under way: not decoded twice
    EXPECT_EQ(platform_->missing(), std::vector<std::string>{"absent.jpg"});
    EXPECT_EQ(cache().decodingInBackground(), 2u);
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        decoder_.open = true;
    });
    cache().waitForBackgroundDecodes();
    EXPECT_EQ(cache().decodingInBackground(), 0u);  // checked before the opener is joined
    opener.join();
    EXPECT_EQ(cache().count(), 0u);  // not in the cache until asked for
    EXPECT_EQ(decoder_.calls, 2);

    Texture* stage2 = cache().addImage("stage2.jpg");
    ASSERT_NE(stage2, nullptr);
    EXPECT_EQ(stage2->pixelsWide(), 40);
    EXPECT_TRUE(stage2->image().hasPixels());
    EXPECT_EQ(cache().addImage("stage2.jpg"), stage2);
    EXPECT_EQ(decoder_.calls, 2);

    // One still decoding when the cache is emptied is waited for and dropped.
    cache().removeAll();
    EXPECT_EQ(cache().textureForName("stage3.png"), nullptr);
    EXPECT_NE(cache().addImage("stage3.png"), nullptr);
    EXPECT_EQ(decoder_.calls, 3);

    // While decoding is deferred to the first draw, a background preload only reads the header.
    cache().setDecodeOnFirstDraw(true);
    cache().preloadInBackground({"stage2.jpg"});
    ASSERT_NE(cache().textureForName("stage2.jpg"), nullptr);
    EXPECT_TRUE(cache().textureForName("stage2.jpg")->decodePending());
    EXPECT_EQ(decoder_.calls, 3);
}

// A host hands finished background decodes to its renderer between frames, one at a time: each
// becomes the cached texture a later load finds, uploaded once; a damaged one is reported then.
TEST_F(DeferredTextureTest, FinishedBackgroundDecodesArePreparedOneAtATime) {
    struct PreparingRenderer : engine::Renderer {
        void drawQuad(const engine::TexturedQuad&, const engine::AffineTransform&) override {}
        void fillPolygon(const engine::Vec2*, size_t, const engine::AffineTransform&,
                         const engine::Color4F&) override {}
        void drawTexturedFan(const engine::Texture*, const engine::Vec2*, const engine::Vec2*, size_t,
                             const engine::AffineTransform&, engine::Color3B, uint8_t) override {}
        void prepare(const engine::Texture& texture) override {
            prepared.push_back(texture.name());
            EXPECT_TRUE(texture.image().hasPixels()) << texture.name();
        }
        std::vector<std::string> prepared;
    } renderer;
    write("stage2.jpg", jpegHeader(40, 30));
    write("damaged.png", pngOf(3, 7));
    EXPECT_FALSE(cache().prepareDecoded(renderer));  // nothing under way
    cache().preloadInBackground({"stage2.jpg", "damaged.png"});
    cache().waitForBackgroundDecodes();

    EXPECT_TRUE(cache().prepareDecoded(renderer));
    EXPECT_TRUE(cache().prepareDecoded(renderer));
    EXPECT_FALSE(cache().prepareDecoded(renderer));
    EXPECT_EQ(renderer.prepared, std::vector<std::string>{"stage2.jpg"});
    EXPECT_EQ(cache().decodingInBackground(), 0u);
    EXPECT_EQ(cache().count(), 1u);
    Texture* stage2 = cache().textureForName("stage2.jpg");
    ASSERT_NE(stage2, nullptr);
    EXPECT_EQ(cache().addImage("stage2.jpg"), stage2);
    EXPECT_EQ(decoder_.calls, 2);
    EXPECT_EQ(platform_->missing(), std::vector<std::string>{"damaged.png: cannot be decoded"});
}

TEST_F(DeferredTextureTest, UnusedTexturesAreDroppedAndHeldOnesKept) {
    write("a.png", pngOf(2, 2));
    write("b.png", pngOf(4, 4));
    write("c.png", pngOf(8, 8));
    cache().preload({"a.png", "b.png", "c.png"});
    EXPECT_EQ(cache().count(), 3u);
    EXPECT_EQ(cache().pixelBytes(), (4u + 16u + 64u) * 4u);
    RefPtr<Texture> held(cache().textureForName("b.png"));

    EXPECT_EQ(cache().removeUnusedTextures(), 2u);
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().textureForName("b.png"), held.get());
    EXPECT_EQ(cache().pixelBytes(), 16u * 4u);
    held.reset();
    EXPECT_EQ(cache().removeUnusedTextures(), 1u);
    EXPECT_EQ(cache().pixelBytes(), 0u);
}

}  // namespace

namespace {

TEST_F(DeferredTextureTest, PixelsHandedToARendererAreDroppedAndDecodedAgainFromTheFile) {
    write("hero.png", pngOf(6, 4));
    Texture* texture = cache().addImage("hero.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->fromFile());
    EXPECT_EQ(decoder_.calls, 1);

    EXPECT_TRUE(texture->releasePixels());
    EXPECT_FALSE(texture->image().hasPixels());
    EXPECT_EQ(texture->pixelsWide(), 6);
    EXPECT_FALSE(texture->releasePixels());  // nothing left to drop
    EXPECT_EQ(cache().pixelBytes(), 0u);

    // A lost context: renderers are told to upload again, and the file is decoded when they do.
    const auto generation = texture->generation();
    cache().reloadAll();
    EXPECT_GT(texture->generation(), generation);
    EXPECT_EQ(decoder_.calls, 1);
    EXPECT_TRUE(texture->decodedImage().hasPixels());
    EXPECT_EQ(decoder_.calls, 2);

    // A picture made in memory (rendered text) has no file to come back from.
    Texture* text = cache().addImage("label:score", Image{1, 1, {1, 2, 3, 4}});
    EXPECT_FALSE(text->fromFile());
    EXPECT_FALSE(text->releasePixels());
    EXPECT_TRUE(text->image().hasPixels());
}

}  // namespace
