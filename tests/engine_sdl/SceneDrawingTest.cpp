/*
 * Each test builds a small scene under scene_, renders it offscreen and probes pixels, counted
 * from the bottom left. render() leaves its result in frame_, which pixel() reads, so a test can
 * also put another renderer's picture there and probe it the same way. Most samples lie just
 * inside or just outside an expected edge, so a shifted, unscaled or wrongly turned shape fails.
 * The later tests compare two ways of drawing the same scene, or check that textures and blending
 * carry over correctly from one draw to the next.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "OffscreenFrame.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/core/DrawNode.h"
#include "engine/core/LayerColor.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

// Also the colour expected wherever nothing was drawn, so checks against it rely on the frame
// starting as opaque black.
const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kGreen{0, 255, 0, 255};

using SceneDrawing = OffscreenFrame;

TEST_F(SceneDrawing, SpriteCoversItsBoxFromAnchorScaleAndOpacity) {
    auto texture = engine::Texture::create("test-red", solid(8, 8, kRed));
    auto sprite = engine::Sprite::createWithTexture(texture.get());
    ASSERT_TRUE(sprite);
    // Centre anchor at (30, 30), twice the size: 16 × 16 points from (22, 22) to (38, 38).
    sprite->setPosition(30, 30);
    sprite->setScale(2);
    sprite->setOpacity(128);
    scene_->addChild(sprite.get());
    render();

    // Red at opacity 128 over black gives 255 × 128 / 255 = 128, and the frame itself stays
    // opaque. Pixels 23 and 37 lie inside the box from 22 to 38, while 20 and 40 lie two points
    // beyond it.
    EXPECT_TRUE(closeTo(pixel(23, 23), {128, 0, 0, 255})) << pixel(23, 23);
    EXPECT_TRUE(closeTo(pixel(37, 37), {128, 0, 0, 255})) << pixel(37, 37);
    EXPECT_TRUE(closeTo(pixel(20, 30), kBlack)) << pixel(20, 30);
    EXPECT_TRUE(closeTo(pixel(40, 30), kBlack)) << pixel(40, 30);
    EXPECT_TRUE(closeTo(pixel(30, 40), kBlack)) << pixel(30, 40);
}

TEST_F(SceneDrawing, SpriteWithBottomLeftAnchorStartsAtItsPosition) {
    auto texture = engine::Texture::create("test-red", solid(4, 4, kRed));
    auto sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(10, 40);
    scene_->addChild(sprite.get());
    render();

    // Four points from (10, 40) fill columns 10 to 13 and rows 40 to 43. The black samples are the
    // direct neighbours, so a shift by a single pixel fails.
    EXPECT_TRUE(closeTo(pixel(10, 40), kRed)) << pixel(10, 40);
    EXPECT_TRUE(closeTo(pixel(13, 43), kRed)) << pixel(13, 43);
    EXPECT_TRUE(closeTo(pixel(9, 40), kBlack)) << pixel(9, 40);
    EXPECT_TRUE(closeTo(pixel(10, 39), kBlack)) << pixel(10, 39);
}

// A picture 4 wide and 2 high, red on its left half and blue on its right, drawn at 4x. Stored
// turned clockwise in the atlas it is 2 wide and 4 high: red rows on top, blue below.
struct OrientationCase {
    const char* name;
    bool rotatedInAtlas;
    bool flipX;
    // The colours expected on the screen once the flip is applied, not the ones stored in the
    // texture.
    Color4B left;
    Color4B right;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures, instead of the
// raw bytes of the struct.
void PrintTo(const OrientationCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameOrientation : public OffscreenFrame, public ::testing::WithParamInterface<OrientationCase> {};

// Pixels are appended row by row from the top, which is why the turned picture is red for y below
// 2: its upper two rows were the left half.
engine::Image halves(bool rotated) {
    engine::Image image;
    image.width = rotated ? 2 : 4;
    image.height = rotated ? 4 : 2;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool red = rotated ? y < 2 : x < 2;
            const Color4B c = red ? kRed : kBlue;
            image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

TEST_P(FrameOrientation, PictureShowsUpright) {
    const OrientationCase& c = GetParam();
    auto texture = engine::Texture::create("test-halves", halves(c.rotatedInAtlas));
    // The rectangle keeps the upright size of 4 × 2 even when the frame is stored turned; the area
    // read from the texture is then 2 wide and 4 high.
    auto frame =
        engine::SpriteFrame::create(texture, Rect(0, 0, 4, 2), c.rotatedInAtlas, Vec2(), engine::Size(4, 2));
    auto sprite = engine::Sprite::createWithSpriteFrame(frame.get());
    ASSERT_TRUE(sprite);
    sprite->setFlipX(c.flipX);
    sprite->setScale(4);
    sprite->setPosition(32, 32);  // 16 × 8 points from (24, 28)
    scene_->addChild(sprite.get());
    render();

    // The picture's halves meet at x = 32, so 26 lies in the left one and 37 in the right.
    // Vertically it ends at y = 36; drawn with its sides swapped it would reach 40 and cover the
    // sample at 37.
    EXPECT_TRUE(closeTo(pixel(26, 32), c.left)) << pixel(26, 32);
    EXPECT_TRUE(closeTo(pixel(37, 32), c.right)) << pixel(37, 32);
    EXPECT_TRUE(closeTo(pixel(32, 37), kBlack)) << "the picture is 8 high, not 16: " << pixel(32, 37);
}

// A flip mirrors the upright picture, so a turned frame expects the same colours as an unturned
// one with the same flip. The last argument makes the case name part of the test's name, so names
// must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(SceneDrawing, FrameOrientation,
                         ::testing::Values(OrientationCase{"plain", false, false, kRed, kBlue},
                                           OrientationCase{"rotated", true, false, kRed, kBlue},
                                           OrientationCase{"flipped", false, true, kBlue, kRed},
                                           OrientationCase{"rotatedFlipped", true, true, kBlue, kRed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDrawing, QuarterTurnedSpriteTurnsClockwise) {
    auto texture = engine::Texture::create("test-halves", halves(false));
    auto sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setScale(4);
    sprite->setRotation(90);
    sprite->setPosition(32, 32);  // 8 × 16 points from (28, 24) once turned
    scene_->addChild(sprite.get());
    render();

    // After the turn red fills y from 32 to 40 and blue from 24 to 32. The sample at (26, 32)
    // would be covered if the sprite were still 16 wide, so black there shows that the box turned
    // too.
    EXPECT_TRUE(closeTo(pixel(32, 37), kRed)) << "the left half goes to the top: " << pixel(32, 37);
    EXPECT_TRUE(closeTo(pixel(32, 26), kBlue)) << pixel(32, 26);
    EXPECT_TRUE(closeTo(pixel(26, 32), kBlack)) << pixel(26, 32);
}

TEST_F(SceneDrawing, ColourLayerFillsItsRectangleUnderItsChildren) {
    auto layer = engine::LayerColor::create(kGreen, 20, 10);
    // The layer's position is its bottom left corner, so it covers x from 4 to 24 and y from 50 to
    // 60. The child is given no position of its own and covers only the 2 × 2 points at that
    // corner.
    layer->setPosition(4, 50);
    auto texture = engine::Texture::create("test-red", solid(2, 2, kRed));
    auto child = engine::Sprite::createWithTexture(texture.get());
    child->setAnchorPoint({0, 0});
    layer->addChild(child.get());
    scene_->addChild(layer.get());
    render();

    EXPECT_TRUE(closeTo(pixel(20, 55), kGreen)) << pixel(20, 55);
    EXPECT_TRUE(closeTo(pixel(4, 50), kRed)) << "the child sits at the layer's origin: " << pixel(4, 50);
    EXPECT_TRUE(closeTo(pixel(25, 55), kBlack)) << pixel(25, 55);
    EXPECT_TRUE(closeTo(pixel(10, 61), kBlack)) << pixel(10, 61);
}

TEST_F(SceneDrawing, HalfTransparentColourLayerBlendsOverWhatIsBelow) {
    auto below = engine::LayerColor::create({255, 255, 255, 255}, 64, 64);
    auto dim = engine::LayerColor::create({0, 0, 0, 127}, 64, 64);
    scene_->addChild(below.get());
    scene_->addChild(dim.get());
    render();

    // Black at alpha 127 leaves 255 × (255 − 127) / 255 = 128 of the white. The dim layer was
    // added last, so it is drawn on top.
    EXPECT_TRUE(closeTo(pixel(32, 32), {128, 128, 128, 255})) << pixel(32, 32);
}

TEST_F(SceneDrawing, DrawNodePolygonIsFilledInsideItsOutline) {
    auto shape = engine::DrawNode::create();
    const Vec2 square[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    shape->drawPolygon(square, 4, engine::Color4F{0, 0, 1, 1}, 2, engine::Color4F{1, 1, 1, 1});
    // The node's position moves the square to run from 15 to 45 both ways. Pixel (30, 12) would be
    // inside the square without this move, so black there shows that the offset was applied.
    shape->setPosition(5, 5);
    scene_->addChild(shape.get());
    render();

    EXPECT_TRUE(closeTo(pixel(30, 30), kBlue)) << pixel(30, 30);
    EXPECT_TRUE(closeTo(pixel(14, 30), {255, 255, 255, 255}))
        << "outline left of the fill: " << pixel(14, 30);
    EXPECT_TRUE(closeTo(pixel(50, 30), kBlack)) << pixel(50, 30);
    EXPECT_TRUE(closeTo(pixel(30, 12), kBlack)) << pixel(30, 12);
}

TEST_F(SceneDrawing, RadialProgressShowsTheSweptQuarter) {
    auto texture = engine::Texture::create("test-red", solid(32, 32, kRed));
    auto bar = engine::ProgressTimer::create(engine::Sprite::createWithTexture(texture.get()).get());
    ASSERT_TRUE(bar);
    bar->setType(engine::ProgressTimerType::Radial);
    bar->setPercentage(25);
    // The picture spans 16 to 48 both ways, and each sample lies 8 points from the centre in a
    // different quadrant.
    bar->setPosition(32, 32);
    scene_->addChild(bar.get());
    render();

    // Clockwise from twelve o'clock: a quarter is the upper right.
    EXPECT_TRUE(closeTo(pixel(40, 40), kRed)) << pixel(40, 40);
    EXPECT_TRUE(closeTo(pixel(24, 40), kBlack)) << pixel(24, 40);
    EXPECT_TRUE(closeTo(pixel(40, 24), kBlack)) << pixel(40, 24);
    EXPECT_TRUE(closeTo(pixel(24, 24), kBlack)) << pixel(24, 24);
}

TEST_F(SceneDrawing, BarProgressShowsTheGrownPart) {
    auto texture = engine::Texture::create("test-red", solid(32, 8, kRed));
    auto bar = engine::ProgressTimer::create(engine::Sprite::createWithTexture(texture.get()).get());
    bar->setType(engine::ProgressTimerType::Bar);
    // The midpoint is where the bar grows from, here the left edge, and the change rate lets only
    // the width grow. Growing from the centre instead, half the bar would span 24 to 40 and miss
    // the sample at x = 20.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(32, 32);  // 32 × 8 from (16, 28); half of it up to x = 32
    scene_->addChild(bar.get());
    render();

    EXPECT_TRUE(closeTo(pixel(20, 32), kRed)) << pixel(20, 32);
    EXPECT_TRUE(closeTo(pixel(30, 32), kRed)) << pixel(30, 32);
    EXPECT_TRUE(closeTo(pixel(40, 32), kBlack)) << pixel(40, 32);
}

TEST_F(SceneDrawing, NewPixelsOfATextureReachTheNextFrame) {
    auto texture = engine::Texture::create("test-changing", solid(4, 4, kRed));
    auto sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(32, 32);
    scene_->addChild(sprite.get());
    // The first frame makes the renderer take up the red pixels, so the second one tests replacing
    // a texture already in use, not a first upload.
    render();
    ASSERT_TRUE(closeTo(pixel(32, 32), kRed)) << pixel(32, 32);

    texture->setImage(solid(4, 4, kBlue));
    render();
    EXPECT_TRUE(closeTo(pixel(32, 32), kBlue)) << pixel(32, 32);
}

// Opaque pictures drawn texel for texel are copied instead of blended; a faded copy of the same
// picture, or one with a single clear texel, must still blend over what is below.
TEST_F(SceneDrawing, OpaquePictureCopiedWholeButBlendedWhenFadedOrClearSomewhere) {
    auto below = engine::LayerColor::create(kGreen, 64, 64);
    scene_->addChild(below.get());
    auto opaque = engine::Texture::create("test-opaque-red", solid(8, 8, kRed));
    engine::Image holed = solid(8, 8, kBlue);
    // Byte (2 × 8 + 2) × 4 + 3 = 75 is that texel's alpha. The sprite spans y from 8 to 16, so row
    // 2 from the top shows at y = 13, and column 2 at x = 40 + 2 = 42.
    holed.pixels[(2 * 8 + 2) * 4 + 3] = 0;  // the texel at column 2 of row 2 from the top
    auto clearTexel = engine::Texture::create("test-holed-blue", holed);
    auto place = [&](engine::Texture* texture, float x, uint8_t opacity) {
        auto sprite = engine::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(x, 8);
        sprite->setOpacity(opacity);
        scene_->addChild(sprite.get());
    };
    place(opaque.get(), 8, 255);
    place(opaque.get(), 24, 128);
    place(clearTexel.get(), 40, 255);
    place(opaque.get(), 8, 255);  // back to copying after the faded one
    // The second frame repeats the sequence with textures that were already drawn, so a blend mode
    // left over from the first frame would show.
    for (int frame = 0; frame < 2; ++frame) {
        render();
        EXPECT_EQ(pixel(10, 10), kRed) << pixel(10, 10);
        // Red gives 255 × 128 / 255 = 128 and the green below keeps 127. Only this blended sample
        // gets a tolerance; the copied and untouched ones must match exactly.
        EXPECT_TRUE(closeTo(pixel(26, 10), {128, 127, 0, 255}, 2)) << pixel(26, 10);
        EXPECT_EQ(pixel(41, 10), kBlue) << pixel(41, 10);
        EXPECT_EQ(pixel(42, 13), kGreen) << "the clear texel shows what is below: " << pixel(42, 13);
    }
}

// The offscreen renderer blends half-transparent rectangles on whole pixels itself; the frame
// must be the one SDL draws, byte for byte, over every colour below, also when the rectangle
// reaches past the frame's edge.
TEST_F(SceneDrawing, OwnRectangleFillsGiveTheFrameSdlDraws) {
    engine::Image ramp;
    ramp.width = kSize;
    ramp.height = kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Each channel varies differently, so the fills meet many background values. At x =
            // 10, y = 5 the pixel is 40, 235, 70 ^ 15 = 73; larger results of the last term wrap
            // to a byte.
            ramp.pixels.insert(ramp.pixels.end(),
                               {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(255 - y * 4),
                                static_cast<uint8_t>((x * 7) ^ (y * 3)), 255});
        }
    }
    auto texture = engine::Texture::create("test-ramp", ramp);
    auto below = engine::Sprite::createWithTexture(texture.get());
    below->setAnchorPoint({0, 0});
    scene_->addChild(below.get());
    // The alphas lie near both ends of the range and in between, where differences in rounding
    // would show.
    const Color4B fills[] = {{0, 0, 0, 128}, {255, 255, 255, 1}, {17, 200, 99, 254}, {255, 0, 128, 77}};
    for (const Color4B& colour : fills) {
        auto whole = engine::LayerColor::create(colour, 40, 30);
        whole->setPosition(4, 6);
        auto pastTheEdge = engine::LayerColor::create(colour, 30, 40);
        // Only x from 0 to 20 lies within the frame, and the top edge at y = 84 is past it as
        // well, so clipping is tested on two sides.
        pastTheEdge->setPosition(-10, 44);
        scene_->addChild(whole.get());
        scene_->addChild(pastTheEdge.get());
        renderer_->setOwnBlendFills(false);
        render();
        // This must be a copy, because the next render() replaces frame_.
        const engine::Image bySdl = frame_;
        renderer_->setOwnBlendFills(true);
        render();
        // Comparing inside EXPECT_TRUE keeps a failure from printing both whole pixel arrays.
        EXPECT_TRUE(frame_.pixels == bySdl.pixels) << "fill " << colour;
        // Both layers must go before the next colour, or its fill would blend over theirs instead
        // of over the plain ramp.
        whole->removeFromParent();
        pastTheEdge->removeFromParent();
    }
}

// A window drawn by SDL's software renderer fills upright rectangles of one colour as rectangles
// (a dim layer over the whole window), not as triangles: the frame is the offscreen one within
// SDL's rounding of the blend, a rectangle past the window's edge included.
TEST_F(SceneDrawing, SoftwareWindowFillsColourRectanglesAsOffscreen) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::string error;
    auto windowRenderer =
        engine::SdlRenderer::createForWindow(window, engine::SdlRenderer::WindowDrawing::software, &error);
    ASSERT_TRUE(windowRenderer) << error;
    // The comparison is only about the software renderer, so check that SDL really picked it.
    EXPECT_EQ(windowRenderer->driverName(), "software");

    auto below = engine::LayerColor::create({255, 255, 255, 255}, kSize, kSize);
    auto dim = engine::LayerColor::create({0, 0, 0, 127}, 40, 30);
    dim->setPosition(4, 6);
    auto tint = engine::LayerColor::create({255, 0, 128, 77}, 30, 40);
    tint->setPosition(-10, 44);
    scene_->addChild(below.get());
    scene_->addChild(dim.get());
    scene_->addChild(tint.get());
    render();
    const engine::Image offscreen = frame_;
    // The window's frame is the director's scene on the device's frame: this one, once a frame
    // has swapped it in.
    engine::View* view = engine::View::shared();
    // The view is shared by the whole process, so its sizes are kept here and put back at the end
    // for the tests that follow.
    const engine::Size frameSize = view->frameSize();
    const engine::Size designSize = view->designResolutionSize();
    view->setFrameSize(kSize, kSize);
    view->setDesignResolutionSize(kSize, kSize, engine::ResolutionPolicy::NoBorder);
    engine::Director::instance()->runWithScene(scene_);
    // A step of zero time puts the scene in place without advancing anything in it.
    engine::Director::instance()->stepFrame(0);
    frame_ = windowRenderer->readFrame();
    ASSERT_EQ(frame_.pixels.size(), offscreen.pixels.size());
    int far = 0;
    for (size_t i = 0; i < frame_.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            // Counts colour channels that differ by more than 2 and leaves alpha out. The bytes
            // are widened to int before the subtraction, so a negative difference does not wrap.
            far += std::abs(frame_.pixels[i + c] - offscreen.pixels[i + c]) > 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(far, 0);
    EXPECT_TRUE(closeTo(pixel(20, 20), {128, 128, 128, 255}, 2)) << pixel(20, 20);
    // The tint at alpha 77 over white leaves green at 255 × 178 / 255 = 178 and blue at (128 × 77
    // + 255 × 178) / 255, about 216. Pixel (60, 60) lies outside both the dim and the tint.
    EXPECT_TRUE(closeTo(pixel(5, 60), {255, 178, 216, 255}, 2)) << pixel(5, 60);
    EXPECT_TRUE(closeTo(pixel(60, 60), {255, 255, 255, 255}, 0)) << pixel(60, 60);
    view->setFrameSize(frameSize.width, frameSize.height);
    view->setDesignResolutionSize(designSize.width, designSize.height, engine::ResolutionPolicy::NoBorder);
    // The renderer draws into the window, so it has to go before the window does.
    windowRenderer.reset();
    SDL_DestroyWindow(window);
}

// A texture prepared ahead is the one the first draw uses: uploaded once, before any frame.
TEST_F(SceneDrawing, APreparedTextureIsDrawnWithoutAnotherUpload) {
    auto texture = engine::Texture::create("test-red", solid(8, 8, kRed));
    EXPECT_EQ(texture->rendererHandle(), nullptr);
    renderer_->prepare(*texture);
    // The handle stands for the uploaded copy; finding the same one after the draw shows that the
    // sprite used it.
    const void* handle = texture->rendererHandle();
    ASSERT_NE(handle, nullptr);
    auto sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint({0, 0});
    scene_->addChild(sprite.get());
    render();
    EXPECT_EQ(texture->rendererHandle(), handle);
    EXPECT_TRUE(closeTo(pixel(4, 4), kRed, 0)) << pixel(4, 4);
}

TEST_F(SceneDrawing, InvisibleNodeHidesItsSubtree) {
    auto parent = engine::LayerColor::create(kGreen, 64, 64);
    auto texture = engine::Texture::create("test-red", solid(4, 4, kRed));
    auto sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(32, 32);
    parent->addChild(sprite.get());
    // Only the parent is hidden; the sprite's own flag is untouched. Green at the sample would
    // mean the parent was drawn, red that the child was.
    parent->setVisible(false);
    scene_->addChild(parent.get());
    render();

    EXPECT_TRUE(closeTo(pixel(32, 32), kBlack)) << pixel(32, 32);
}

}  // namespace
