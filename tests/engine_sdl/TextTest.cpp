/*
 * These tests check text at two levels. The label test draws black text on white paper and counts
 * where the dark pixels fall, while the rasterizer tests call measure() and render() directly and
 * need no scene. Expected sizes are relations between measurements, such as more than three line
 * heights, and not fixed numbers, because the exact metrics depend on the font that is found.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "OffscreenFrame.h"
#include "engine/backend/sdl/FontLocator.h"
#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"

using engine::Size;
using engine::TextAlignment;
using engine::VerticalTextAlignment;

namespace {

constexpr const char* kGameFont = "HiraKakuProN-W6";

// Tests that need real glyphs skip when this is false, so a machine without the font does not
// report failures.
bool haveJapaneseFont() {
    return !engine::FontLocator::locate(kGameFont).empty();
}

// Counts dark pixels inside and outside a box given in points from the bottom left.
struct DarkCount {
    int inside = 0;
    int outside = 0;
};

class Labels : public OffscreenFrame {
protected:
    DarkCount darkPixels(engine::Rect box) const {
        DarkCount count;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const engine::Color4B c = pixel(x, y);
                // Soft glyph edges count only when dark enough: a grey of 66 sums to 198 and
                // counts, one of 67 sums to 201 and does not.
                if (c.r + c.g + c.b < 200) {
                    // A pixel belongs to the box when its centre does, hence the half point.
                    const bool in = x + 0.5f >= box.minX() && x + 0.5f <= box.maxX() &&
                                    y + 0.5f >= box.minY() && y + 0.5f <= box.maxY();
                    (in ? count.inside : count.outside)++;
                }
            }
        }
        return count;
    }
};

TEST_F(Labels, TrueTypeTextDrawsDarkPixelsOnlyInsideTheLabel) {
    if (!haveJapaneseFont()) {
        GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic)";
    }
    for (const char* text : {"Zel", "ゲーム"}) {
        SCOPED_TRACE(text);
        // The scene is reused for both texts, so the previous label has to go first.
        scene_->removeAllChildren();
        auto paper = engine::LayerColor::create({255, 255, 255, 255}, 64, 64);
        auto label = engine::LabelTTF::create(text, kGameFont, 16);
        ASSERT_TRUE(label);
        label->setColor({0, 0, 0});
        label->setPosition(32, 32);
        scene_->addChild(paper.get());
        scene_->addChild(label.get());
        ASSERT_GT(label->contentSize().width, 0);
        render();

        const DarkCount dark = darkPixels(label->boundingBox());
        EXPECT_GT(dark.inside, 10);
        // Zero also requires the white paper to cover the whole frame, since bare black pixels
        // would count as dark.
        EXPECT_EQ(dark.outside, 0);
    }
}

TEST(FontRasterizer, LinesBreakAtNewlinesAndWithinTheWidth) {
    if (!haveJapaneseFont()) {
        GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic)";
    }
    engine::SdlFontRasterizer fonts;
    const Size one = fonts.measure(kGameFont, 20, "あいう", {}, TextAlignment::Left);
    const Size two = fonts.measure(kGameFont, 20, "あいう\nえお", {}, TextAlignment::Left);
    // The later checks are multiples of this height and would mean little if it were zero.
    ASSERT_GT(one.height, 0);
    // The first line has three characters and the second two, so the first sets the width.
    EXPECT_FLOAT_EQ(two.width, one.width);
    EXPECT_GT(two.height, one.height * 1.5f);

    // No blank to break at: Japanese text wraps between characters.
    const Size wrapped =
        fonts.measure(kGameFont, 20, "あいうえおかきくけこ", Size(one.width, 0), TextAlignment::Left);
    EXPECT_FLOAT_EQ(wrapped.width, one.width);
    // Ten characters at three to a line need four lines: 3 + 3 + 3 + 1.
    EXPECT_GT(wrapped.height, one.height * 3);

    // Latin text wraps at the blank, so no word is cut.
    const Size words = fonts.measure(
        kGameFont, 20, "bomb bomb",
        Size(fonts.measure(kGameFont, 20, "bomb b", {}, TextAlignment::Left).width, 0), TextAlignment::Left);
    // The width fits "bomb b" but not both words, so the second word moves to a second line.
    EXPECT_GT(words.height, one.height * 1.5f);

    // Given dimensions are the result's size, whatever the text needs.
    EXPECT_EQ(fonts.measure(kGameFont, 20, "あ", Size(100, 40), TextAlignment::Center), Size(100, 40));
}

TEST(FontRasterizer, RenderedPictureHasTheMeasuredSizeInPixelsAndWhiteText) {
    if (!haveJapaneseFont()) {
        GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic)";
    }
    engine::SdlFontRasterizer fonts;
    const Size points = fonts.measure(kGameFont, 12, "スコア 123", {}, TextAlignment::Center);
    const engine::Image image =
        fonts.render(kGameFont, 12, "スコア 123", {}, TextAlignment::Center, VerticalTextAlignment::Top, 2);
    ASSERT_TRUE(image.hasPixels());
    // The last argument of render() is the scale, here two pixels per point; one pixel is allowed
    // for rounding.
    EXPECT_NEAR(image.width, points.width * 2, 1);
    EXPECT_NEAR(image.height, points.height * 2, 1);
    int covered = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        // Clear pixels must be white too, since alpha alone carries the glyph shapes.
        EXPECT_EQ(image.pixels[i], 255);
        covered += image.pixels[i + 3] > 128;
    }
    EXPECT_GT(covered, 20);
}

// No font check here: the result must be empty whether or not the font is installed.
TEST(FontRasterizer, EmptyTextMeasuresEmpty) {
    engine::SdlFontRasterizer fonts;
    EXPECT_EQ(fonts.measure(kGameFont, 20, "", {}, TextAlignment::Left), Size());
    EXPECT_FALSE(
        fonts.render(kGameFont, 20, "", {}, TextAlignment::Left, VerticalTextAlignment::Top, 1).hasPixels());
}

}  // namespace
