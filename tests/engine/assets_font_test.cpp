/*
 * Covers reading text-format bitmap fonts, measuring lines with them and loading them by name
 * through the shared font cache. The parser tests pass text straight in and need no files. The
 * cache tests write files into the fixture's temporary folder, then look at the returned pointer
 * and at the platform's list of reports. Page pictures come from the texture cache, so the two
 * kinds of failure end differently: a missing page leaves a font that still measures text, while
 * an unreadable font file gives null.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "assets_fixture.h"
#include "engine/assets/BitmapFont.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"

using engine::BitmapFont;
using engine::Director;

namespace {

// The widths expected below are sums of the xadvance values here: A (65) 22, V (86) 21, space (32)
// 9 and あ (12354) 32, with -3 for V right after A. Changing a number here changes those sums.
const char* kFont =
    "info face=\"Score Digits\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=2 packed=0\n"
    "page id=0 file=\"digits_0.png\"\n"
    "page id=1 file=\"digits_1.png\"\n"
    "chars count=4\n"
    "char id=65   x=0  y=0  width=20 height=24 xoffset=1 yoffset=5 xadvance=22 page=0 chnl=15\n"
    "char id=86   x=21 y=0  width=20 height=24 xoffset=0 yoffset=5 xadvance=21 page=0 chnl=15\n"
    "char id=32   x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=9  page=0 chnl=15\n"
    "char id=12354 x=0 y=0  width=30 height=30 xoffset=0 yoffset=2 xadvance=32 page=1 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65  second=86  amount=-3\n";

TEST(BitmapFontParse, ReadsMetricsGlyphsAndKerning) {
    std::string error;
    const auto font = BitmapFont::parse(kFont, "fonts/digits.fnt", error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->face(), "Score Digits");
    EXPECT_EQ(font->lineHeight(), 36);
    EXPECT_EQ(font->base(), 29);
    EXPECT_EQ(font->scaleW(), 128);
    // Page names are taken as relative to the font's own folder, so digits_0.png gains the fonts/
    // prefix.
    EXPECT_EQ(font->pageFiles(), (std::vector<std::string>{"fonts/digits_0.png", "fonts/digits_1.png"}));

    const engine::BitmapGlyph* a = font->glyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, engine::Rect(0, 0, 20, 24));
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 5);
    ASSERT_NE(font->glyph(U'あ'), nullptr);
    EXPECT_EQ(font->glyph(U'あ')->page, 1);
    EXPECT_EQ(font->glyph(U'B'), nullptr);
    EXPECT_EQ(font->kerning(U'A', U'V'), -3);
    // Kerning belongs to an ordered pair: only A before V is listed, and an unlisted pair gives 0.
    EXPECT_EQ(font->kerning(U'V', U'A'), 0);
}

TEST(BitmapFontParse, MeasuresLinesWithAdvancesAndKerning) {
    std::string error;
    const auto font = BitmapFont::parse(kFont, "digits.fnt", error);
    ASSERT_TRUE(font) << error;
    const std::pair<const char*, int> widths[] = {
        {"", 0},
        {"A", 22},
        {"AV", 22 + 21 - 3},
        {"VA", 21 + 22},
        {"A V", 22 + 9 + 21},    // kerning applies only to neighbours
        {"AあV", 22 + 32 + 21},  // UTF-8 input
        {"AXV", 22 + 21 - 3},    // a missing glyph adds nothing
    };
    for (const auto& [text, width] : widths) {
        EXPECT_EQ(font->lineWidth(text), width) << text;
    }
    // The widest line sets the width: "A V" is 22 + 9 + 21 = 52, against 40 and 22 for the others.
    // Each of the three lines adds the line height of 36.
    EXPECT_EQ(font->measure("AV\nA V\nA"), engine::Size(52, 3 * 36));
    // Empty text has no height either, not the height of one blank line.
    EXPECT_EQ(font->measure(""), engine::Size(0, 0));
}

TEST(BitmapFontParse, RejectsMalformedFiles) {
    const std::string common = "common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=1\n";
    const std::string page = "page id=0 file=\"a.png\"\n";
    // Apart from the empty one, each case breaks a single thing in otherwise valid text.
    // 2147483647 and -2147483648 still fit a 32-bit int, so reading the number is not enough to
    // refuse them; its size has to be checked.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no common", page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n"},
        {"no page", common},
        {"page without file", common + "page id=0\n"},
        {"unclosed quote", common + "page id=0 file=\"a.png\n"},
        {"char missing xadvance",
         common + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0\n"},
        {"word for a number",
         common + page + "char id=A x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"char on an absent page",
         common + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3\n"},
        {"page count differs", "common lineHeight=36 base=29 pages=2\n" + page},
        {"kerning without amount", common + page + "kerning first=65 second=86\n"},
        // Measures beyond any page would overflow the sums of a line.
        {"advance beyond any page",
         common + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=2147483647\n"},
        {"line height beyond any page", "common lineHeight=2147483647 base=1\n" + page},
        {"kerning beyond any page", common + page + "kerning first=65 second=86 amount=-2147483648\n"},
    };
    for (const auto& [name, text] : cases) {
        // Fresh for each case, so a message found below must come from this parse.
        std::string error;
        EXPECT_FALSE(BitmapFont::parse(text, "bad.fnt", error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(BitmapFontParse, BadUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(BitmapFont::decodeUtf8("a\xE3\x81\x82z"), U"aあz");
    // A sequence cut short gives one replacement for each of its two bytes, whereas the overlong
    // pair below gives one for both, and decoding goes on at the next character.
    EXPECT_EQ(BitmapFont::decodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");
    EXPECT_EQ(BitmapFont::decodeUtf8("\xC0\xAF!"), U"\uFFFD!");  // overlong '/'
    EXPECT_EQ(BitmapFont::decodeUtf8("\xFF"), U"\uFFFD");
}

using FontCacheTest = AssetsTest;

TEST_F(FontCacheTest, LoadsPagesThroughTheTextureCacheAndCachesTheFont) {
    write("fonts/digits.fnt", kFont);
    write("fonts/digits_0.png", pngHeader(128, 64));
    auto& fonts = Director::instance()->fontCache();
    BitmapFont* font = fonts.fontForFile("fonts/digits.fnt");
    ASSERT_NE(font, nullptr);
    // The same pointer shows that the second request is answered from the cache.
    EXPECT_EQ(fonts.fontForFile("fonts/digits.fnt"), font);
    EXPECT_EQ(font->pageTexture(0),
              Director::instance()->textureCache().textureForName("fonts/digits_0.png"));
    ASSERT_NE(font->pageTexture(0), nullptr);
    // The second page is missing: reported, and the font still lays text out.
    EXPECT_EQ(font->pageTexture(1), nullptr);
    EXPECT_EQ(platform_->missing(), std::vector<std::string>{"fonts/digits_1.png"});
    EXPECT_EQ(font->lineWidth("AV"), 40);
}

TEST_F(FontCacheTest, BadFontsAreReportedInOneReadableLine) {
    // The length is passed because the data holds zero bytes, which would end a plain C string
    // early.
    write("binary.fnt", std::string("BMF\x03\x01\x16\x00\x00\x00\x20\x00\xff\xfe", 13));
    // The run of 200 letters is longer than the 120 characters a report may have, so a report that
    // quoted the line whole would fail below.
    write("noise.fnt", std::string("\x01\x02 k=\"\x7f\xc3\n", 9) + std::string(200, 'x') + "=\"\n");
    write("escape.fnt", "common lineHeight=36 base=29 pages=1\npage id=0 file=\"../../outside.png\"\n");
    auto& fonts = Director::instance()->fontCache();
    EXPECT_EQ(fonts.fontForFile("binary.fnt"), nullptr);
    EXPECT_EQ(fonts.fontForFile("noise.fnt"), nullptr);
    // A page outside the asset folder is not read; the font still measures text.
    EXPECT_NE(fonts.fontForFile("escape.fnt"), nullptr);
    const auto& reports = platform_->missing();
    // Stops the test here if a report is lacking, since the lines below index into the list.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "binary.fnt: a binary font file; only the text format is read");
    EXPECT_EQ(reports[2], "escape.fnt: page \"../../outside.png\" leads outside the asset folder");
    for (const std::string& report : reports) {
        EXPECT_LT(report.size(), 120u) << report;
        EXPECT_TRUE(std::all_of(report.begin(), report.end(), [](char c) {
            // Plain char may be signed, which would make bytes from 0x80 up negative and fail the
            // comparison; the cast lets them pass as printable.
            return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        })) << report;
    }
}

TEST_F(FontCacheTest, MissingAndMalformedFontsAreNullAndReportedOnce) {
    write("broken.fnt", "common lineHeight=oops\n");
    auto& fonts = Director::instance()->fontCache();
    // The second round asks for the same names again and must not add to the two reports.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(fonts.fontForFile("absent.fnt"), nullptr);
        EXPECT_EQ(fonts.fontForFile("broken.fnt"), nullptr);
    }
    ASSERT_EQ(platform_->missing().size(), 2u);
    EXPECT_EQ(platform_->missing()[0], "absent.fnt");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(platform_->missing()[1].rfind("broken.fnt: ", 0), 0u) << platform_->missing()[1];
}

}  // namespace
