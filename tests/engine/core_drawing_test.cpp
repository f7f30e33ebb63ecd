/*
 * Checks what nodes draw without a real graphics backend. Tests build a small tree under the
 * fixture's scene, draw() runs one director pass into a RecordingRenderer, and the recorded calls
 * are compared by order, opacity and position. Sizes, polygons and glyph quads are also read
 * straight from the nodes, with no drawing needed. Labels depend on something set up first, either
 * a rasterizer installed on the director or a font file under its asset root, and these shared
 * settings are put back at the end of the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/assets/FontRasterizer.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/core/FileSystem.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

// Keeps what each call drew: the texture's name (or "fill"), the opacity and the quad.
class RecordingRenderer : public Renderer {
public:
    // quad is in the node's own space and worldOrigin is its origin after the world transform. A
    // fill leaves quad empty and records where the node's own origin lands; a fan leaves both
    // empty.
    struct Draw {
        std::string what;
        int opacity;
        Rect quad;
        Vec2 worldOrigin;
    };
    void drawQuad(const TexturedQuad& q, const AffineTransform& world) override {
        draws.push_back({q.texture->name(), q.opacity, q.quad, world.apply(q.quad.origin)});
    }
    // Alpha arrives as 0 to 1. Adding 0.5 before the cast rounds to the nearest step, so 127 / 255
    // comes back as 127 even if the product falls just below it.
    void fillPolygon(const Vec2*, size_t, const AffineTransform& world, const Color4F& color) override {
        draws.push_back({"fill", static_cast<int>(color.a * 255 + 0.5f), {}, world.apply({})});
    }
    void drawTexturedFan(const Texture* texture, const Vec2*, const Vec2*, size_t count,
                         const AffineTransform&, Color3B, uint8_t opacity) override {
        draws.push_back({texture->name() + "/fan" + std::to_string(count), opacity, {}, {}});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& d : draws) {
            out.push_back(d.what);
        }
        return out;
    }
    std::vector<Draw> draws;
};

// The image has a size but no pixels, which is enough because the recorder reads just names,
// opacities and rectangles.
RefPtr<Sprite> picture(const std::string& name, int w = 10, int h = 10) {
    return Sprite::createWithTexture(Texture::create(name, Image{w, h, {}}).get());
}

class DrawingTest : public EngineTest {
protected:
    // Clearing first keeps the record to a single frame, however often a test draws.
    void draw() {
        out.draws.clear();
        director()->drawScene(out);
    }
    RecordingRenderer out;
};

}  // namespace

// A node draws after its children with negative z and before the others. Hiding a node cuts off
// its whole subtree, so under-hidden is missing although it was never hidden itself.
TEST_F(DrawingTest, ChildrenBelowZeroDrawFirstAndHiddenSubtreesNotAtAll) {
    auto parent = picture("parent");
    parent->addChild(picture("front").get(), 1);
    parent->addChild(picture("back").get(), -1);
    auto hidden = picture("hidden");
    hidden->addChild(picture("under-hidden").get());
    hidden->setVisible(false);
    parent->addChild(hidden.get(), 2);
    scene->addChild(parent.get());
    draw();
    EXPECT_EQ(out.names(), (std::vector<std::string>{"back", "parent", "front"}));
}

TEST_F(DrawingTest, OpacityCascadesThroughSpritesButNotFromADimLayer) {
    auto dim = LayerColor::create(Color4B{0, 0, 0, 127});
    auto frame = picture("frame");
    auto badge = picture("badge");
    badge->setOpacity(128);
    frame->setOpacity(128);
    frame->addChild(badge.get());
    dim->addChild(frame.get());
    scene->addChild(dim.get());
    // The badge comes to 128 × 128 / 255, about 64. Had the layer's 127 cascaded too, the frame
    // would have come out near 64 instead of 128.
    draw();
    ASSERT_EQ(out.draws.size(), 3u);
    EXPECT_EQ(out.draws[0].what, "fill");
    EXPECT_EQ(out.draws[0].opacity, 127);
    EXPECT_EQ(out.draws[1].opacity, 128) << "the dialog frame is not dimmed by its layer";
    EXPECT_EQ(out.draws[2].opacity, 64) << "a sprite on a sprite takes its parent's opacity";
}

TEST_F(DrawingTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginalSize) {
    auto texture = Texture::create("atlas", Image{128, 128, {}});
    // 20 × 10 picture trimmed out of 40 × 30, moved 5 right and 2 up from the centre.
    auto frame = SpriteFrame::create(texture, Rect{0, 0, 20, 10}, false, Vec2{5, 2}, Size{40, 30}, "t.png");
    auto sprite = Sprite::createWithSpriteFrame(frame.get());
    EXPECT_EQ(sprite->contentSize(), (Size{40, 30}));
    // The trimmed part is centred in the original size and then shifted: (40 - 20) / 2 + 5 = 15
    // and (30 - 10) / 2 + 2 = 12.
    EXPECT_EQ(sprite->quadRect(), (Rect{15, 12, 20, 10}));
    sprite->setPosition(100, 100);
    scene->addChild(sprite.get());
    draw();
    ASSERT_EQ(out.draws.size(), 1u);
    // The sprite's centre is at 100, 100, so its full box starts at 80, 85 and the quad at 80 +
    // 15, 85 + 12.
    EXPECT_EQ(out.draws[0].worldOrigin, (Vec2{95, 97}));
}

TEST_F(DrawingTest, PressedButtonWithoutItsOwnPictureShowsTheNormalOneTinted) {
    auto normal = picture("normal");
    // With no pressed picture the item colours the normal sprite itself, so unselected() has to
    // put white back. Given one, as below, selected() shows it in place of the normal picture.
    auto item = MenuItemSprite::create(normal.get(), nullptr);
    item->selected();
    EXPECT_EQ(normal->color(), MenuItemSprite::kSelectedTint);
    item->unselected();
    EXPECT_EQ(normal->color(), (Color3B{255, 255, 255}));
    auto pressed = picture("pressed");
    auto both = MenuItemSprite::create(picture("n").get(), pressed.get());
    both->setPosition(50, 50);
    scene->addChild(Menu::create({both.get()}).get());
    both->selected();
    draw();
    EXPECT_EQ(out.names(), (std::vector<std::string>{"pressed"}));
}

TEST_F(DrawingTest, ProgressShowsTheGrownBarOrTheSweptSector) {
    auto gauge = ProgressTimer::create(picture("gauge", 100, 20).get());
    gauge->setType(ProgressTimerType::Bar);
    gauge->setMidpoint(Vec2{0, 0.5f});
    gauge->setBarChangeRate(Vec2{1, 0});
    gauge->setPercentage(30);
    // Points are fractions of the picture, from 0, 0 to 1, 1. The bar starts at the midpoint's x
    // of 0 and grows along x alone, so 30 percent ends at 0.3 with the full height.
    const auto bar = gauge->shownPolygon();
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0], (Vec2{0, 0}));
    EXPECT_NEAR(bar[2].x, 0.3f, 1e-6);
    EXPECT_EQ(bar[2].y, 1);
    gauge->setType(ProgressTimerType::Radial);
    gauge->setMidpoint(Vec2{0.5f, 0.5f});
    gauge->setPercentage(25);  // a quarter: from twelve to three o'clock
    auto sector = gauge->shownPolygon();
    // The sweep follows the picture's rectangular edge and not a circle, so the corner 1, 1 is a
    // point of its own between the top centre and the right centre.
    ASSERT_EQ(sector.size(), 4u);
    EXPECT_EQ(sector[1], (Vec2{0.5f, 1}));
    EXPECT_EQ(sector[2], (Vec2{1, 1}));
    EXPECT_NEAR(sector[3].x, 1, 1e-6);
    EXPECT_NEAR(sector[3].y, 0.5f, 1e-6);
    gauge->setPercentage(0);
    // Zero percent gives no polygon at all, rather than one without area.
    EXPECT_TRUE(gauge->shownPolygon().empty());
}

namespace {

// Measures every character as 10 × 20 points and counts the pictures it renders.
class CountingRasterizer : public FontRasterizer {
public:
    // The width counts the bytes of the text, which equal its characters for the ASCII used here.
    // Font, size and box are ignored.
    Size measure(const std::string&, float, const std::string& text, Size, TextAlignment) override {
        return Size{10.0f * static_cast<float>(text.size()), 20};
    }
    Image render(const std::string&, float, const std::string& text, Size, TextAlignment,
                 VerticalTextAlignment, float scale) override {
        ++renders;
        const int w = static_cast<int>(10 * text.size() * scale);
        const int h = static_cast<int>(20 * scale);
        return Image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255)};
    }
    int renders = 0;
};

}  // namespace

TEST_F(DrawingTest, TrueTypeLabelRendersAgainOnlyWhenItsTextChanges) {
    CountingRasterizer rasterizer;
    director()->setFontRasterizer(&rasterizer);
    auto label = LabelTTF::create("score", "arial", 24);
    EXPECT_EQ(label->contentSize(), (Size{50, 20}));
    scene->addChild(label.get());
    draw();
    draw();
    // Neither a second frame nor an equal string may cause another render, so three draws cost
    // one.
    label->setString("score");
    draw();
    EXPECT_EQ(rasterizer.renders, 1);
    label->setString("12345678");
    EXPECT_EQ(label->contentSize(), (Size{80, 20}));
    draw();
    EXPECT_EQ(rasterizer.renders, 2);
    // Measured freely, the nine characters would be 90 × 20, so it is the given box that decides.
    auto boxed = LabelTTF::create("long text", "arial", 24, Size{60, 90}, TextAlignment::Left);
    EXPECT_EQ(boxed->contentSize(), (Size{60, 90})) << "dimensions, when given, are the size";
    // The rasterizer dies with this test while the director lives on, so its address is withdrawn.
    director()->setFontRasterizer(nullptr);
}

TEST_F(DrawingTest, BitmapLabelLaysOutGlyphsFromTheTopWithKerning) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto root =
        std::filesystem::temp_directory_path() / ("zelvoria-core-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // The temporary stream closes at the end of the statement, so the font file is complete before
    // the label reads it. No t.png is written: the layout comes from the font file alone.
    std::ofstream(root / "t.fnt")
        << "info face=\"t\" size=20\n"
           "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
           "page id=0 file=\"t.png\"\n"
           "chars count=2\n"
           "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12 page=0\n"
           "char id=66 x=10 y=0 width=8 height=12 xoffset=0 yoffset=4 xadvance=9 page=0\n"
           "kernings count=1\n"
           "kerning first=65 second=66 amount=-2\n";
    const std::string previousRoot = director()->fileSystem().assetRoot();
    director()->fileSystem().setAssetRoot(root.string());
    auto label = LabelBMFont::create("AB\nA", "t.fnt");
    ASSERT_TRUE(label);
    // The first line is the wider one: A advances 12, kerning takes back 2 and B advances 9, which
    // makes 19. Two lines of 20 make 40.
    EXPECT_EQ(label->contentSize(), (Size{19, 40}));
    ASSERT_EQ(label->glyphs().size(), 3u);
    // y runs up from the bottom while yoffset counts down from the top of the line. The first A
    // sits at 40 - 2 - 12 = 26 and B at 40 - 4 - 12 = 24; the second line's top is at 20, so its A
    // sits at 20 - 2 - 12 = 6. B's x is 12 - 2 + 0 = 10.
    EXPECT_EQ(label->glyphs()[0].quad, (Rect{1, 26, 10, 12}));
    EXPECT_EQ(label->glyphs()[1].quad, (Rect{10, 24, 8, 12}));
    EXPECT_EQ(label->glyphs()[2].quad, (Rect{1, 6, 10, 12}));
    // The width of a lone A is its advance of 12, not the 10 of its picture.
    label->setString("A");
    EXPECT_EQ(label->contentSize(), (Size{12, 20}));
    EXPECT_FALSE(LabelBMFont::create("x", "absent.fnt"));
    // The director's file system is shared with other tests, so its root must not go on pointing
    // at the folder removed next.
    director()->fileSystem().setAssetRoot(previousRoot);
    std::filesystem::remove_all(root);
}
