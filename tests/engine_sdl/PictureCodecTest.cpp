// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <png.h>
#include <jpeglib.h>
// clang-format on
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/PictureCodec.h"

namespace {

using engine::Image;
using engine::PictureCodec;
using Rgba = std::array<uint8_t, 4>;

// libpng calls this for each piece of output. The io pointer is the string that writeTestPng
// registered, so the file grows there in order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but the function must exist: given a null one, libpng falls back to
// its default, which treats the io pointer as a FILE.
void noFlush(png_structp) {}

// A PNG written with libpng itself in any colour type, so that each conversion is met on a file
// the decoder did not write. `rows` are the raw samples, already packed for `depth`.
struct PngLayout {
    int width;
    int height;
    int depth;
    int colour;
    int interlace;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    // May be shorter than the palette; entries beyond its end are opaque. With {0, 128} and three
    // colours, the third gets 255.
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette picture
    bool greyKey = false;               // tRNS of a grey picture: this grey is transparent
    uint16_t key = 0;
};

// Returns the whole PNG as bytes in memory. The optional chunks are set only when the layout asks
// for them, and all of them before png_write_info, which writes them out ahead of the pixels.
std::string writeTestPng(const PngLayout& layout) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colour, layout.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) {
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    }
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()),
                     nullptr);
    }
    if (layout.greyKey) {
        png_color_16 key{};
        key.gray = layout.key;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : layout.rows) {
        // libpng's signature wants non-const row pointers, although writing only reads them. They
        // point into the layout, which must stay alive until the image is written.
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    // Writes the full image in one call, including the repeated passes of an interlaced picture,
    // so the rows are given just once.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<Rgba> pixelsOf(const Image& image) {
    std::vector<Rgba> out;
    // Comparing i + 3 with the size skips an incomplete last pixel and is also correct for an
    // empty image.
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        out.push_back({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]});
    }
    return out;
}

TEST(PictureCodec, EveryPngColourTypeBecomesStraightRgba) {
    const std::vector<png_color> palette = {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}};
    struct Case {
        const char* name;
        PngLayout layout;
        // For 16-bit samples the low byte is dropped, not rounded: 0x12FF must give 0x12, where
        // scaling to the nearest value would give 0x13.
        std::vector<Rgba> expected;  // row by row
    };
    // Small samples are packed from the high bits down. The 2-bit row 0b00011000 reads as indexes
    // 0, 1, 2 and two unused bits; the 1-bit row 0b10000000 reads as white, then black, with grey
    // stretched to 255. In the key case the grey 9 turns transparent but keeps its colour.
    const Case cases[] = {
        {"palette with partial transparency",
         {3, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {{0, 1, 2}}, palette, {0, 128}},
         {{10, 20, 30, 0}, {200, 100, 50, 128}, {1, 2, 3, 255}}},
        {"2-bit palette, opaque",
         {3, 1, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {{0b00011000}}, palette, {}},
         {{10, 20, 30, 255}, {200, 100, 50, 255}, {1, 2, 3, 255}}},
        {"1-bit grey",
         {2, 1, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {{0b10000000}}, {}, {}},
         {{255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"grey with a transparent key",
         {2, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {{7, 9}}, {}, {}, true, 9},
         {{7, 7, 7, 255}, {9, 9, 9, 0}}},
        {"16-bit grey and alpha, cut to the high byte",
         {1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, {{0x12, 0xFF, 0x80, 0x01}}, {}, {}},
         {{0x12, 0x12, 0x12, 0x80}}},
        {"16-bit RGB",
         {1, 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {{1, 0xFF, 2, 0xFF, 3, 0xFF}}, {}, {}},
         {{1, 2, 3, 255}}},
        {"interlaced RGBA",
         {2,
          2,
          8,
          PNG_COLOR_TYPE_RGB_ALPHA,
          PNG_INTERLACE_ADAM7,
          {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}},
          {},
          {}},
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string why;
        ASSERT_TRUE(PictureCodec::decode(writeTestPng(c.layout), image, why)) << why;
        EXPECT_EQ(image.width, c.layout.width);
        EXPECT_EQ(image.height, c.layout.height);
        ASSERT_TRUE(image.hasPixels());
        EXPECT_EQ(pixelsOf(image), c.expected);
    }
}

// Makes a JPEG in memory with every sample set to one value, grey for one component and RGB for
// three.
std::string writeTestJpeg(int width, int height, int components, uint8_t value) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which already reports its
    // own errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as the output grows. The pointer and
    // size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // quality, so the quality is set after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * components, value);
    // jpeg_write_scanlines moves next_scanline forward, which ends the loop. The same row serves
    // for every line because the picture is flat.
    while (info.next_scanline < info.image_height) {
        JSAMPROW at = row.data();
        jpeg_write_scanlines(&info, &at, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    // Destroying the compressor does not release this buffer, so it is freed here, after its bytes
    // have been copied.
    std::free(buffer);
    return out;
}

TEST(PictureCodec, JpegsOfOneAndThreeComponentsAreOpaqueRgba) {
    for (int components : {1, 3}) {
        SCOPED_TRACE(components);
        Image image;
        std::string why;
        // Neither 17 nor 5 is a multiple of JPEG's 8-pixel blocks, so the padding of the last
        // blocks must be cut off correctly.
        ASSERT_TRUE(PictureCodec::decode(writeTestJpeg(17, 5, components, 120), image, why)) << why;
        EXPECT_EQ(image.width, 17);
        EXPECT_EQ(image.height, 5);
        ASSERT_TRUE(image.hasPixels());
        for (const Rgba& p : pixelsOf(image)) {
            // A flat picture at the highest quality comes back within a step of its value.
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(p[c], 120, 1);
            }
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(PictureCodec, DamagedFilesFailWithAReasonAndLeaveTheImageAlone) {
    const std::string png = writeTestPng({2,
                                          2,
                                          8,
                                          PNG_COLOR_TYPE_RGB,
                                          PNG_INTERLACE_NONE,
                                          {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}},
                                          {},
                                          {}});
    const std::string jpeg = writeTestJpeg(32, 32, 3, 50);
    std::string corruptPng = png;
    corruptPng[png.size() / 2] ^= 0x5A;  // a damaged chunk fails its checksum
    // Cutting 20 bytes removes the 12-byte end chunk and 8 bytes of the one before it. The rest
    // are a flipped byte, a JPEG cut off early, and three inputs that are neither format. The
    // zeros need the counted constructor, since a literal would end at the first one.
    const std::string cases[] = {
        png.substr(0, png.size() - 20), corruptPng, jpeg.substr(0, 30), "plain text", "",
        std::string(8, '\0'),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        Image image;
        // A marker value: if a failed decode touched the image, the width would no longer be 3.
        image.width = 3;
        std::string why;
        EXPECT_FALSE(PictureCodec::decode(bytes, image, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(image.width, 3);
        EXPECT_TRUE(image.pixels.empty());
    }
}

// The same folder for every test of this process, so each caller removes it when done.
std::filesystem::path scratchFolder() {
    const auto dir = std::filesystem::temp_directory_path() / ("zelvoria-codec-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Reads in binary, byte for byte. A missing file gives an empty string, which the decoder then
// rejects.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PictureCodec, BothCompressionsWriteTheSamePixels) {
    Image image;
    image.width = 61;
    image.height = 37;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    uint32_t seed = 12345;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // The seed is fixed, so the picture is the same on every run, and the unsigned arithmetic
        // simply wraps. It advances for run bytes too. Bytes 0 to 63 are a run of 0, 64 to 191 are
        // noise, and 384 to 447 are a run of 1. Noise takes the top byte, as the low bits of such
        // a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        // Runs and noise, so that filters and matches both have work.
        image.pixels[i] =
            (i / 64) % 3 == 0 ? static_cast<uint8_t>(i / 256) : static_cast<uint8_t>(seed >> 24);
    }
    const auto dir = scratchFolder();
    // Both rounds use the same path, so the second write must fully replace the first file.
    for (auto compression : {PictureCodec::Compression::Default, PictureCodec::Compression::Fast}) {
        const auto path = dir / "picture.png";
        std::string why;
        ASSERT_TRUE(PictureCodec::writePng(path.string(), image, compression, &why)) << why;
        Image back;
        ASSERT_TRUE(PictureCodec::decode(readWhole(path), back, why)) << why;
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        // The alpha bytes vary as well, so equality also shows that colours under low alpha come
        // back unchanged.
        EXPECT_EQ(back.pixels, image.pixels);
    }
    std::filesystem::remove_all(dir);
}

TEST(PictureCodec, AFileThatCannotBeWrittenIsReported) {
    Image image;
    image.width = 1;
    image.height = 1;
    image.pixels = {1, 2, 3, 4};
    const auto dir = scratchFolder();
    std::string why;
    EXPECT_FALSE(PictureCodec::writePng((dir / "absent" / "x.png").string(), image,
                                        PictureCodec::Compression::Default, &why));
    EXPECT_FALSE(why.empty());
    // Cleared so that the second check cannot pass on the first failure's message.
    why.clear();
    EXPECT_FALSE(
        PictureCodec::writePng((dir / "empty.png").string(), Image{}, PictureCodec::Compression::Fast, &why));
    EXPECT_FALSE(why.empty());
    // An image without pixels must be refused without leaving a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace
