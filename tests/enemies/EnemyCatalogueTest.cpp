/*
 * Pins the catalogue behind EnemySprite::create: picture, hit points, score and boss flag of each
 * listed kind, where it starts, and whether it moves from the beginning. Start spots depend on
 * random draws, so those tests queue the draws and work out the spot from them. The order and
 * number of draws are part of what is checked, since one draw more or less would shift the values
 * that later code receives.
 */
#include <string>

#include "EnemyStage.h"
#include "engine/assets/Texture.h"

namespace {

using EnemyCatalogue = EnemyStage;

// A draw the enemy under test must not have taken: what `create` leaves in the queue.
constexpr int kUntouched = 777777;

// The factor loses 0.0003 per spawn: 1000 spawns give 1 - 0.3 = 0.7 and 1499 give 0.5503. From
// 1500 on it stays at 0.55.
TEST(EnemySpeedFactor, FallsWithTheSpawnsAndHoldsAtTheFloor) {
    EXPECT_FLOAT_EQ(EnemySprite::speedFactor(0), 1.0f);
    EXPECT_NEAR(EnemySprite::speedFactor(1000), 0.7f, 1e-6);
    EXPECT_NEAR(EnemySprite::speedFactor(1499), 0.5503f, 1e-6);
    EXPECT_EQ(EnemySprite::speedFactor(1500), 0.55f);
    EXPECT_EQ(EnemySprite::speedFactor(100000), 0.55f);
}

// Expected values for one kind. The boss flag does not follow from the hit points: kEnemy32 has a
// single one and is still flagged.
struct KindCase {
    kEnemy kind;
    const char* frame;
    int hp;
    int score;
    bool boss;
};

// Every kind with its picture and values; the start spots are checked separately.
constexpr KindCase kKinds[] = {
    {kEnemy00, "bomb_alpha.png", 1, 0, false}, {kEnemy01, "robot_01.png", 1, 10, false},
    {kEnemy02, "robot_02.png", 1, 10, false},  {kEnemy03, "robot_03.png", 1, 20, false},
    {kEnemy04, "robot_04.png", 1, 20, false},  {kEnemy05, "robot_05.png", 1, 20, false},
    {kEnemy11, "robot_01.png", 1, 0, false},   {kEnemy12, "robot_01.png", 1, 0, false},
    {kEnemy13, "robot_01.png", 1, 0, false},   {kEnemy14, "robot_01.png", 1, 0, false},
    {kEnemy15, "robot_01.png", 1, 0, false},   {kEnemy16, "robot_05.png", 1, 0, false},
    {kEnemy17, "robot_05.png", 1, 0, false},   {kEnemy18, "robot_02.png", 1, 0, false},
    {kEnemy19, "robot_02.png", 1, 0, false},   {kEnemy21, "robot_01.png", 1, 0, false},
    {kEnemy22, "robot_01.png", 1, 0, false},   {kEnemy23, "robot_05.png", 1, 0, false},
    {kEnemy24, "robot_76.png", 50, 0, true},   {kEnemy25, "robot_03.png", 1, 0, false},
    {kEnemy26, "robot_04.png", 1, 0, false},   {kEnemy27, "robot_04.png", 1, 0, false},
    {kEnemy31, "robot_31.png", 1, 10, false},  {kEnemy32, "robot_32.png", 1, 0, true},
    {kEnemy33, "robot_33.png", 1000, 0, true}, {kEnemy34, "robot_34.png", 1, 10, false},
    {kEnemy35, "robot_35.png", 1, 10, false},  {kEnemy36, "robot_36.png", 1, 10, false},
    {kEnemy37, "robot_37.png", 1, 10, false},  {kEnemy61, "robot_71.png", 15, 0, true},
    {kEnemy71, "robot_71.png", 21, 100, true}, {kEnemy72, "robot_72.png", 25, 150, true},
    {kEnemy73, "robot_73.png", 26, 200, true}, {kEnemy74, "robot_74.png", 12, 250, true},
    {kEnemy75, "robot_75.png", 71, 300, true}, {kEnemy76, "robot_76.png", 36, 350, true},
    {kEnemy77, "robot_77.png", 28, 400, true}, {kEnemy78, "robot_78.png", 35, 450, true},
    {kEnemy79, "robot_79.png", 35, 500, true}, {kEnemy99, "robot_ufo.png", 1, 50, false},
};

TEST_F(EnemyCatalogue, EveryKindHasItsPictureAndValuesAndIsReadyToBeHit) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        auto enemy = EnemySprite::create(c.kind, 0);
        ASSERT_TRUE(enemy);
        EXPECT_EQ(enemy->getType(), c.kind);
        // The name starts out equal to the frame, also for kinds that borrow another kind's
        // picture.
        EXPECT_EQ(enemy->getName(), c.frame);
        EXPECT_EQ(enemy->frameName(), c.frame);
        EXPECT_EQ(enemy->getHP(), c.hp);
        EXPECT_EQ(enemy->getScore(), c.score);
        EXPECT_EQ(enemy->getBossFlag(), c.boss);
        EXPECT_EQ(enemy->getBombed(), 2000);
        EXPECT_TRUE(enemy->getExistFlag());
        // kEnemy00 is the only kind created hidden.
        EXPECT_EQ(enemy->isVisible(), c.kind != kEnemy00);
        // Kinds with a single look leave this texture null, so it has to be tested before use.
        EXPECT_EQ(enemy->getTextureType1() != nullptr, c.kind == kEnemy77);
    }
}

TEST_F(EnemyCatalogue, OnlyBoss1077CarriesItsCalmAndAngryPictures) {
    auto boss = spawn(kEnemy77, {0});
    ASSERT_TRUE(boss && boss->getTextureType1() && boss->getTextureType2());
    EXPECT_EQ(boss->getTextureType1()->name(), "robot_77.png");
    EXPECT_EQ(boss->getTextureType2()->name(), "robot_33.png");
}

TEST_F(EnemyCatalogue, AKindOutsideTheCatalogueGivesNoEnemy) {
    // 1050 falls in a gap between listed kinds; the result must be an empty reference, not a
    // default enemy.
    EXPECT_FALSE(EnemySprite::create(static_cast<kEnemy>(1050), 0));
}

// One start spot with the draws that lead to it. Draws count in hundredths of the window: for
// 1001, a draw of 109 gives -0.05 + 1.09 = 1.04 of the width, and for 1003 from the right, 9 and
// 24 give 1.05 + 0.09 = 1.14 and 0.70 + 0.24 = 0.94. The first draw can also choose the side, and
// so the base that is added to.
struct StartCase {
    const char* name;
    kEnemy kind;
    std::vector<int> draws;  // everything create takes, in order
    float x, y;              // fractions of the window
};

// The draws are consumed in the order written: first the side / left-right draw, then x, then y,
// then whatever the movement pattern draws.
const StartCase kStarts[] = {
    {"1001 furthest left", kEnemy01, {0, 0}, -0.05f, 1.05f},
    {"1001 furthest right", kEnemy01, {0, 109}, 1.04f, 1.05f},
    {"1001 in the middle band also draws its direction", kEnemy01, {0, 55, 0}, 0.50f, 1.05f},
    {"1002 lowest left", kEnemy02, {0, 0, 0, 0}, 0.25f, 0.95f},
    {"1002 highest right", kEnemy02, {0, 49, 9, 0}, 0.74f, 1.04f},
    {"1003 from the top", kEnemy03, {3, 69}, 0.84f, 1.10f},
    {"1003 from the left", kEnemy03, {1, 0, 0}, -0.15f, 0.70f},
    {"1003 from the right", kEnemy03, {2, 9, 24}, 1.14f, 0.94f},
    {"1004", kEnemy04, {0, 69, 14}, 0.84f, 1.09f},
    {"1005 from the top uses a wider band", kEnemy05, {0, 79}, 0.89f, 1.10f},
    {"1005 from the left", kEnemy05, {4, 9, 0}, -0.06f, 0.70f},
    {"1005 from the right", kEnemy05, {5, 0, 24}, 1.05f, 0.94f},
    {"1076 even starts left", kEnemy76, {0}, 0.10f, 0.70f},
    {"1076 odd starts right", kEnemy76, {1}, 0.90f, 0.70f},
    {"1077 even starts left", kEnemy77, {2, 0, 0, 0, 0, 0}, 0.22f, 0.80f},
    {"1077 odd starts right", kEnemy77, {3, 0, 0, 0, 0, 0}, 0.78f, 0.80f},
    {"1099 even comes from the left", kEnemy99, {4}, -0.05f, 0.95f},
    {"1099 odd comes from the right", kEnemy99, {5}, 1.05f, 0.95f},
    {"1011 tutorial robot", kEnemy11, {0}, 0.40f, 0.70f},
    {"1071 waits above the screen", kEnemy71, {0}, 0.50f, 1.30f},
    {"1072", kEnemy72, {0}, 0.75f, 1.10f},
    {"1078", kEnemy78, {0}, 0.50f, 0.92f},
    {"1000 far above, hidden", kEnemy00, {0}, 0.50f, 1.50f},
};

TEST_F(EnemyCatalogue, StartSpotsFollowTheDrawsInOrder) {
    for (const StartCase& c : kStarts) {
        SCOPED_TRACE(c.name);
        std::vector<int> draws = c.draws;
        // Placed behind the real draws as a marker. If create takes one draw too many, the marker
        // is gone; if it takes one too few, a real draw is still in front of it.
        draws.push_back(kUntouched);
        queueDraws(draws);
        auto enemy = EnemySprite::create(c.kind, 0);
        ASSERT_TRUE(enemy);
        EXPECT_NEAR(enemy->positionX(), c.x * W, 1e-3);
        EXPECT_NEAR(enemy->positionY(), c.y * H, 1e-3);
        // Neither more nor fewer draws than the kind takes.
        EXPECT_EQ(director->random().next(), kUntouched);
    }
}

// Some kinds without a pattern are set in motion by other code: kEnemy31 has no action here, but
// has one when boss 72 sends it out.
TEST_F(EnemyCatalogue, OnlyPatternedKindsStartMoving) {
    struct Moving {
        kEnemy kind;
        bool moves;
    };
    const Moving cases[] = {{kEnemy01, true},  {kEnemy11, true},  {kEnemy12, false}, {kEnemy24, false},
                            {kEnemy31, false}, {kEnemy32, false}, {kEnemy34, true},  {kEnemy36, true},
                            {kEnemy61, false}, {kEnemy71, false}, {kEnemy73, true},  {kEnemy74, false},
                            {kEnemy77, true},  {kEnemy99, false}};
    for (const Moving& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        auto enemy = EnemySprite::create(c.kind, 0);
        ASSERT_TRUE(enemy);
        // The enemy is not on any layer yet, so a running action can only have been started by
        // create itself.
        EXPECT_EQ(enemy->numberOfRunningActions(), c.moves ? 1u : 0u);
    }
}

}  // namespace
