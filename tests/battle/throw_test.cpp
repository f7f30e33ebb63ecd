/*
 * Plays throws through touches on a running battle scene and checks how a bomb leaves the hand,
 * flies and ends. start() gives the scene, throwTo makes the throw, and frames() steps time, so
 * positions can be worked out in advance for a window of 640 by 1280. A bomb is picked up from
 * currentBomb before the throw, because the throw puts another one there. Tests with a table of
 * cases call start() again for each row.
 */
#include <cmath>

#include "BattleFixture.h"

namespace {

class ThrowTest : public BattleTest {};

TEST_F(ThrowTest, ReleaseMustBeAboveTheTopOfTheBand) {
    struct Case {
        float releaseY;
        bool throws;
    };
    // With kH at 1280 the limit lies at y 320: a release at exactly 320 keeps the bomb, 320.5
    // throws it, and 128 keeps it.
    const Case cases[] = {{0.25f * kH, false}, {0.25f * kH + 0.5f, true}, {0.1f * kH, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseY);
        GameScene* layer = start();
        BombSprite* hand = layer->currentBomb.get();
        ASSERT_NE(hand, nullptr);

        throwTo(layer, 0.5f * kW, c.releaseY);

        EXPECT_EQ(hand->getIsMoving(), c.throws);
        EXPECT_EQ(movingBombs(layer), c.throws ? 1 : 0);
        // Thrown or not, a bomb waits in the hand at once.
        BombSprite* next = layer->currentBomb.get();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->getIsMoving());
        EXPECT_EQ(next->position(), layer->girl->position());
        // A refused throw must leave the very same object in the hand, while a real one must put a
        // different object there.
        EXPECT_EQ(next == hand, !c.throws);
    }
}

// Centred on y 224 and 190 high, her picture ends at y 319, so the touch at (320, 320) misses it
// by one point. The touch at (600, 100) is far outside the picture but still counts, because it is
// below her.
TEST_F(ThrowTest, OnlyATouchBelowOrOnTheHeroineIsClaimed) {
    struct Case {
        const char* where;
        float x, y;
        bool claimed;
    };
    // The heroine (150 × 190) stands at (320, 224).
    const Case cases[] = {
        {"below her, far to the side", 600, 100, true},
        {"inside her picture, above her centre", 320, 300, true},
        {"above her and outside her picture", 500, 400, false},
        {"just above her picture", 320, 320, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        GameScene* layer = start();
        down(c.x, c.y);
        EXPECT_EQ(director()->touchDispatcher().claimer() == layer, c.claimed);
        // The release at y 1024 is far above the limit of 320, so whether a bomb flies depends on
        // the claim alone.
        up(0.5f * kW, 0.8f * kH);
        EXPECT_EQ(movingBombs(layer), c.claimed ? 1 : 0);
    }
}

TEST_F(ThrowTest, BombFliesAlongTheUnitVectorTowardsTheRelease) {
    GameScene* layer = start();
    BombSprite* bomb = layer->currentBomb.get();
    const engine::Vec2 from = bomb->position();
    const engine::Vec2 release{620, 1000};

    throwTo(layer, release.x, release.y);

    // From (320, 224) the way is 300 across and 776 up, about 832 long. That gives a direction of
    // about (0.361, 0.933), and one frame moves the bomb by about (7.2, 18.7).
    const double dx = release.x - from.x;
    const double dy = release.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    EXPECT_FLOAT_EQ(bomb->getBombDx(), static_cast<float>(dx / length));
    EXPECT_FLOAT_EQ(bomb->getBombDy(), static_cast<float>(dy / length));

    // 1200 points per second: 20 points in one frame.
    frames(1);
    EXPECT_NEAR(bomb->positionX(), from.x + 20 * dx / length, 1e-3);
    EXPECT_NEAR(bomb->positionY(), from.y + 20 * dy / length, 1e-3);
}

TEST_F(ThrowTest, AThrowCallsOutAtCombosEndingInTwo) {
    struct Case {
        int chara;
        int combo;
        int draw;  // the next random number; its lowest bit picks the voice
        const char* voice;
    };
    const Case cases[] = {
        {0, 2, 4, "voice_throw_01_01.mp3"},
        {0, 12, 7, "voice_throw_01_02.mp3"},
        {1, 22, 1, "voice_throw_02_02.mp3"},
        {0, 1, 0, nullptr},
        {0, 3, 0, nullptr},
    };
    // The first number in the file name is chara plus one; the second is 01 for an even draw and
    // 02 for an odd one. Chara 1 with draw 1 therefore gives 02_02.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chara " << c.chara << " combo " << c.combo);
        GameScene* layer = start(c.chara);
        layer->combo = c.combo;
        director()->random().queue({c.draw});
        // Cleared after start(), so that effects() lists only what the throw itself plays.
        platform->audio().clearRecords();
        throwTo(layer, 0.5f * kW, 0.8f * kH);
        EXPECT_EQ(effects(),
                  c.voice != nullptr ? std::vector<std::string>{c.voice} : std::vector<std::string>{});
    }
}

TEST_F(ThrowTest, ThrowsToTheFarSidesStillFlyUpwards) {
    for (float x : {0.0f, kW}) {
        SCOPED_TRACE(x);
        GameScene* layer = start();
        BombSprite* bomb = layer->currentBomb.get();
        // The release at y 332.8 is barely above the limit: 108.8 up against 320 across, a
        // vertical share of about 0.32.
        throwTo(layer, x, 0.26f * kH);
        EXPECT_GT(bomb->getBombDy(), 0);
    }
}

TEST_F(ThrowTest, AMissRetiresTheBombAndBreaksTheCombo) {
    GameScene* layer = start();
    layer->comboAlive = true;
    engine::WeakRef<BombSprite> thrown = layer->currentBomb.get();
    throwTo(layer, 0.5f * kW, 0.8f * kH);

    // Straight up at 20 points a frame from 224: above 1.2h (1536) in the 66th frame.
    frames(65);
    // 224 + 65 × 20 = 1524 is still below 1536; the next frame reaches 1544 and retires the bomb.
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(layer->comboAlive);
    frames(1);
    EXPECT_FALSE(thrown);
    EXPECT_FALSE(layer->comboAlive);
    EXPECT_EQ(movingBombs(layer), 0);
    ASSERT_EQ(bombs(layer).size(), 1u);
    EXPECT_EQ(bombs(layer)[0], layer->currentBomb.get());
}

TEST_F(ThrowTest, EveryReleaseThrowsItsOwnBomb) {
    GameScene* layer = start();
    throwTo(layer, 0.2f * kW, 0.8f * kH);
    frames(3);
    throwTo(layer, 0.8f * kW, 0.8f * kH);
    EXPECT_EQ(movingBombs(layer), 2);
    EXPECT_EQ(bombs(layer).size(), 3u);
}

TEST_F(ThrowTest, GoldBounceOffTheSidesAndItsMissKeepsTheCombo) {
    GameScene* layer = start();
    layer->goldCount = 1;
    layer->selectedBomb = kBomb01;
    // The hand already holds a bomb from start(), so the new selection needs createBomb() to show
    // up there.
    layer->createBomb();
    engine::WeakRef<BombSprite> gold = layer->currentBomb.get();
    ASSERT_EQ(gold->getType(), kBomb01);
    layer->comboAlive = true;

    // The path climbs 160 points for 300.8 sideways, so a crossing of the full width takes only
    // about 340 points of height. This leaves room for several bounces before the top.
    throwTo(layer, 0.97f * kW, 0.3f * kH);
    EXPECT_EQ(layer->goldCount, 0);
    EXPECT_TRUE(layer->usedGold);
    // The stock is used up: the next bomb in the hand is a normal one.
    EXPECT_EQ(layer->currentBomb->getType(), kBomb00);
    EXPECT_EQ(layer->selectedBomb, kBomb00);

    int bounces = 0;
    float lastDx = gold->getBombDx();
    int guard = 0;
    while (gold) {
        frames(1);
        // The frame just run may have destroyed the bomb, so the reference is tested again before
        // it is used.
        if (!gold) {
            break;
        }
        // It never leaves through a side.
        EXPECT_GT(gold->positionX(), -20);
        EXPECT_LT(gold->positionX(), kW + 20);
        // A bounce shows as a change of sign in the horizontal direction between two frames.
        if ((gold->getBombDx() > 0) != (lastDx > 0)) {
            ++bounces;
        }
        lastDx = gold->getBombDx();
        // Ends the test with a failure if the bomb never retires, instead of looping forever.
        ASSERT_LT(++guard, 2000);
    }
    EXPECT_GE(bounces, 2);
    EXPECT_TRUE(layer->comboAlive);
}

}  // namespace
