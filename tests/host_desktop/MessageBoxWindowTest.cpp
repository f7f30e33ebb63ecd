#include "MessageBoxWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rect = MessageBoxWindow::Rect;

TEST(MessageBoxPlace, CentredOverTheGamesWindowAndWholeOnTheScreen) {
    const Rect screen{0, 0, 1920, 1080};
    struct Case {
        Rect owner;
        int width, height;
        Rect place;
    };
    const Case cases[] = {
        {{400, 100, 320, 640}, 300, 130, {410, 355, 300, 130}},    // over the window's centre
        {{1700, 600, 320, 640}, 400, 130, {1520, 855, 400, 130}},  // the window half off the screen
        {{-300, -200, 320, 640}, 400, 130, {0, 55, 400, 130}},     // off the left edge
        {{}, 400, 120, {760, 480, 400, 120}},                      // no window: the screen's centre
        {{100, 100, 320, 640}, 2000, 1200, {0, 0, 2000, 1200}},    // larger than the screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxWindow::placeOver(c.owner, c.width, c.height, screen), c.place)
            << c.owner.x << "," << c.owner.y << " " << c.width << "x" << c.height;
    }
}

// Every text the desktop puts in a box, drawn by the box's own font: the store's question with its
// "×" and Latin letters among the Japanese, a notice and the board.
TEST(MessageBoxFont, DrawsEveryCharacterTheBoxesShow) {
    ASSERT_FALSE(MessageBoxWindow::fontPath().empty()) << "no Japanese font installed";
    for (const std::string text :
         {"少女魂×13 を購入しますか？\n(デスクトップ版: 請求はありません)", "購入する", "キャンセル",
          "ネットワークを有効にすると\nスコアを記録することができます。", "ピコ\n  1. 4321",
          "ライフが満タンになりました。"}) {
        EXPECT_EQ(MessageBoxWindow::missingGlyphs(text), std::vector<std::string>{}) << text;
    }
}

}  // namespace
