#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/assets/EdgeBleed.h"

namespace {

using engine::Image;

// A 4x3 picture: two visible texels (red at (1,1), blue at (2,1)) among transparent black ones.
Image picture() {
    Image image;
    image.width = 4;
    image.height = 3;
    image.pixels.assign(4 * 3 * 4, 0);
    const auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* texel = &image.pixels[(y * 4 + x) * 4];
        texel[0] = r;
        texel[1] = g;
        texel[2] = b;
        texel[3] = 255;
    };
    set(1, 1, 200, 0, 0);
    set(2, 1, 0, 0, 100);
    return image;
}

// Transparent texels take their visible neighbours' mean colour and stay transparent; visible
// ones keep theirs, and so does a picture with no visible texel at all.
TEST(EdgeBleed, TransparentTexelsTakeTheirVisibleNeighboursColour) {
    const Image image = picture();
    const std::vector<std::uint8_t> bled = engine::bleedEdges(image);
    ASSERT_EQ(bled.size(), image.pixels.size());
    const auto texel = [&](int x, int y) {
        const std::uint8_t* p = &bled[(y * 4 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    struct Case {
        int x, y;
        std::vector<int> rgba;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, {200, 0, 0, 0}},    // beside red alone, at a corner
             {1, 0, {100, 0, 50, 0}},   // beside both
             {3, 2, {0, 0, 100, 0}},    // beside blue alone
             {1, 1, {200, 0, 0, 255}},  // visible: unchanged
             {2, 1, {0, 0, 100, 255}},
         }) {
        EXPECT_EQ(texel(c.x, c.y), c.rgba) << c.x << "," << c.y;
    }
    Image empty;
    empty.width = 3;
    empty.height = 3;
    empty.pixels.assign(3 * 3 * 4, 7);
    for (int i = 3; i < 36; i += 4) {
        empty.pixels[i] = 0;
    }
    EXPECT_EQ(engine::bleedEdges(empty), empty.pixels) << "no visible texel: nothing changes";
}

}  // namespace
