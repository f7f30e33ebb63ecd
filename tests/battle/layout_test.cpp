#include <algorithm>

#include "BattleFixture.h"
#include "engine/assets/BitmapFont.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/Texture.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/Sprite.h"

namespace {

// The tray and the heroine on the two window heights the game is played at: the pictures' sizes
// must leave the counts and her feet clear of the tray's panels.
class LayoutTest : public BattleTest {
protected:
    void window(float height) {
        engine::View::shared()->setFrameSize(kW, height);
        engine::View::shared()->setDesignResolutionSize(kW, height, engine::ResolutionPolicy::NoBorder);
    }

    // The y in points of the lowest row of the sprite's picture that is not transparent.
    static float inkBottom(engine::Sprite* sprite) {
        const engine::Image& image = sprite->texture()->decodedImage();
        EXPECT_TRUE(image.hasPixels());
        int lowest = image.height;
        for (int row = image.height - 1; row >= 0 && lowest == image.height; --row) {
            for (int x = 0; x < image.width; ++x) {
                if (image.pixels[(static_cast<size_t>(row) * image.width + x) * 4 + 3] > 20) {
                    lowest = row;
                    break;
                }
            }
        }
        const engine::Rect box = sprite->boundingBox();
        return box.minY() + (image.height - 1 - lowest) * box.size.height / image.height;
    }

    // The top of the tray's panels under the horizontal span [left, right].
    static float panelTop(GameScene* layer, float left, float right) {
        float top = 0;
        for (int slot = 0; slot < 6; ++slot) {
            engine::Node* panel = layer->getChildByTag(200 + slot);
            EXPECT_NE(panel, nullptr);
            const engine::Rect box = panel->boundingBox();
            if (box.maxX() > left && box.minX() < right) {
                top = std::max(top, box.maxY());
            }
        }
        return top;
    }
};

TEST_F(LayoutTest, TheTraysCountsStandAboveTheirPanels) {
    for (float height : {1280.0f, 960.0f}) {
        window(height);
        GameScene* layer = open();
        engine::BitmapFont* font = director()->fontCache().fontForFile("number_bomb.fnt");
        ASSERT_NE(font, nullptr);
        engine::LabelBMFont* counts[] = {layer->goldCountLabel, layer->bigCountLabel, layer->sweepCountLabel,
                                         layer->remoteCountLabel, layer->energyCountLabel};
        for (int slot = 1; slot <= 5; ++slot) {
            engine::LabelBMFont* count = counts[slot - 1];
            ASSERT_NE(count, nullptr);
            // The digits stand on the font's base line.
            const float baseline = count->boundingBox().maxY() - static_cast<float>(font->base());
            const float top = layer->getChildByTag(200 + slot)->boundingBox().maxY();
            EXPECT_GE(baseline, top) << "window height " << height << ", slot " << slot;
        }
    }
}

TEST_F(LayoutTest, TheHeroinesFeetStandAboveTheTray) {
    for (float height : {1280.0f, 960.0f}) {
        for (int chara : {0, 1}) {
            window(height);
            GameScene* layer = open(chara);
            const engine::Rect box = layer->girl->boundingBox();
            // Standing, then in her ready pose once play has started.
            EXPECT_GE(inkBottom(layer->girl), panelTop(layer, box.minX(), box.maxX()))
                << "window height " << height << ", heroine " << chara;
            frames(61);
            EXPECT_GE(inkBottom(layer->girl), panelTop(layer, box.minX(), box.maxX()))
                << "window height " << height << ", heroine " << chara << ", ready";
        }
    }
}

}  // namespace
