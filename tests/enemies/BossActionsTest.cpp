/*
 * Checks the timed actions of the bosses: which boss starts which timer, how long it runs, and
 * what one call does to the boss and its minions. Timer tests go through enemySkillAction and let
 * frames pass; the others call the action directly after queueing the draws it will take. Time is
 * counted from startFrame, so a loop that measures time per boss has to reset it. Minions are
 * found by kind in the enemy layer.
 */
#include "WaveStage.h"
#include "app/Animation.h"

namespace {

using engine::Vec2;
using BossActions = WaveStage;
using Action = void (GameScene::*)(float);

// Ties a boss kind to the scene method its timer calls and to the seconds between calls.
struct BossTimer {
    kEnemy kind;
    Action action;
    double interval;
};

const BossTimer kTimers[] = {
    {kEnemy71, &GameScene::kEnemy71Action, 2.7}, {kEnemy72, &GameScene::kEnemy72Action, 2.7},
    {kEnemy74, &GameScene::kEnemy74Action, 1.4}, {kEnemy77, &GameScene::kEnemy77Action, 4.1},
    {kEnemy79, &GameScene::kEnemy79Action, 2.9},
};

// What a boss action changes on screen: the boss's spot or the number of enemies.
struct Snapshot {
    // Compared exactly, which works only because the test stops the boss's own movement first.
    Vec2 boss;
    size_t enemies;
    bool operator==(const Snapshot&) const = default;
};

TEST_F(BossActions, EachBossKindStartsOnlyItsOwnTimerFirstCalledOneIntervalLater) {
    for (const BossTimer& c : kTimers) {
        SCOPED_TRACE(testing::Message() << "boss " << c.kind);
        // Bosses and timers of the previous row must go, or they would change the snapshot and the
        // list of running timers.
        battle->enemyLayer->removeAllChildren();
        battle->unscheduleAllSelectors();
        startFrame = platform.loop().framesRun();
        EnemySprite* boss = place(c.kind);
        // Without this the boss's own movement pattern could change its position before the timer
        // fires.
        boss->stopAllActions();
        battle->enemySkillAction(boss);
        for (const BossTimer& other : kTimers) {
            EXPECT_EQ(battle->isScheduled(other.action), other.kind == c.kind) << "timer of " << other.kind;
        }
        const auto snapshot = [&] { return Snapshot{boss->position(), enemies().size()}; };
        const Snapshot before = snapshot();
        // One frame before the interval nothing may have happened; two frames after it the first
        // call must show. For 2.7 s that means frames 161 and 164.
        advanceTo(c.interval - 1.0 / 60);
        EXPECT_EQ(snapshot(), before);
        advanceTo(c.interval + 2.0 / 60);
        EXPECT_NE(snapshot(), before);
    }
}

TEST_F(BossActions, OtherKindsGetNoTimer) {
    for (kEnemy kind : {kEnemy01, kEnemy73, kEnemy75, kEnemy76, kEnemy78, kEnemy99}) {
        battle->enemySkillAction(place(kind));
    }
    // A null boss must be accepted and start nothing.
    battle->enemySkillAction(nullptr);
    for (const BossTimer& c : kTimers) {
        EXPECT_FALSE(battle->isScheduled(c.action)) << "timer of " << c.kind;
    }
}

TEST_F(BossActions, ABossTimerRunsSixtyFiveTimes) {
    battle->enemySkillAction(place(kEnemy71));
    // Call 64 is due at 172.8 s and call 65 at 175.5 s. Looking half a second after each finds the
    // timer alive with one call left, then gone.
    advanceTo(64 * 2.7 + 0.5);
    EXPECT_TRUE(battle->isScheduled(&GameScene::kEnemy71Action));
    advanceTo(65 * 2.7 + 0.5);
    EXPECT_FALSE(battle->isScheduled(&GameScene::kEnemy71Action));
}

TEST_F(BossActions, TimersWithoutTheirBossStopThemselvesExceptBoss71s) {
    for (const BossTimer& c : kTimers) {
        SCOPED_TRACE(testing::Message() << "boss " << c.kind);
        battle->enemySkillAction(place(c.kind));
        // The boss is removed while its timer is still scheduled, and the action is then called by
        // hand to see whether it unschedules itself.
        battle->enemyLayer->removeAllChildren();
        (battle.get()->*c.action)(static_cast<float>(c.interval));
        EXPECT_EQ(battle->isScheduled(c.action), c.kind == kEnemy71);
    }
}

// A boss standing still at (0.5w, 0.6h) so that its minions' spots are easy to tell.
EnemySprite* standingBoss(BossActions& t, kEnemy kind) {
    EnemySprite* boss = t.place(kind);
    boss->stopAllActions();
    // This is (320, 768).
    boss->setPosition(0.5f * 640, 0.6f * 1280);
    return boss;
}

TEST_F(BossActions, Boss72SendsAMinionFromItsCornerOrItsCentre) {
    EnemySprite* boss = standingBoss(*this, kEnemy72);
    const Vec2 b = boss->position();
    const engine::Size size = boss->contentSize();
    // The minion's own side draw comes first, then the one that picks its spot.
    queueDraws({0, 2});
    battle->kEnemy72Action(2.7f);
    queueDraws({0, 3});
    battle->kEnemy72Action(2.7f);
    const auto minions = enemiesOfKind(kEnemy31);
    ASSERT_EQ(minions.size(), 2u);
    // Draw 2 puts the minion on the upper left corner of the boss, draw 3 on its centre.
    EXPECT_EQ(minions[0]->position(), (Vec2{b.x - 0.5f * size.width, b.y + 0.5f * size.height}));
    EXPECT_EQ(minions[1]->position(), b);
    for (EnemySprite* minion : minions) {
        // Minions carry no kind as tag, so looking up a boss by its tag cannot return one of them.
        EXPECT_EQ(minion->tag(), engine::kInvalidTag);
        EXPECT_EQ(minion->numberOfRunningActions(), 1u);
    }
    advanceTo(10.0);
    EXPECT_THAT(enemiesOfKind(kEnemy31), testing::IsEmpty()) << "minions leave after their swings";
}

TEST_F(BossActions, Boss74TeleportsAndLeavesADecoyBothParkedAfterwards) {
    EnemySprite* boss = standingBoss(*this, kEnemy74);
    // The draws act as hundredths of the window: 79 takes the boss from 0.10 to 0.89 of the width,
    // and 56 takes it from 0.33 to 0.89 of the height. Zeros leave the decoy at the bases.
    queueDraws({0, 0, 79, 56, 0});
    battle->kEnemy74Action(1.4f);
    auto decoys = enemiesOfKind(kEnemy32);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(decoys[0]->tag(), engine::kInvalidTag);
    EXPECT_NEAR(decoys[0]->positionX(), 0.10f * W, 1e-3);
    EXPECT_NEAR(decoys[0]->positionY(), 0.33f * H, 1e-3);
    EXPECT_NEAR(boss->positionX(), 0.89f * W, 1e-3);
    EXPECT_NEAR(boss->positionY(), 0.89f * H, 1e-3);
    advanceTo(0.35);
    EXPECT_EQ(boss->opacity(), 255);
    EXPECT_EQ(decoys[0]->opacity(), 255);
    advanceTo(0.7);
    // (3200, 2560), far outside the window. Both are there by 0.7 s, half of the 1.4 s between
    // calls.
    const Vec2 parked{5 * W, 2 * H};
    EXPECT_EQ(boss->position(), parked);
    EXPECT_EQ(decoys[0]->position(), parked);

    battle->kEnemy74Action(1.4f);
    decoys = enemiesOfKind(kEnemy32);
    // Parked decoys are not removed, so each call adds one more to the layer.
    ASSERT_EQ(decoys.size(), 2u);
    EXPECT_EQ(decoys[0]->position(), parked) << "the old decoy stays parked";
    EXPECT_LT(boss->positionX(), W);
}

// One row per boss that drops a pair: its action, the kinds that appear on its left and right, and
// how they end.
struct Drop {
    kEnemy boss;
    Action action;
    kEnemy left;
    kEnemy right;
    bool bobs;  // 1034 and 1035 bob and stay below the screen; 1036 and 1037 leave
};

const Drop kDrops[] = {
    {kEnemy77, &GameScene::kEnemy77Action, kEnemy34, kEnemy35, true},
    {kEnemy79, &GameScene::kEnemy79Action, kEnemy36, kEnemy37, false},
};

TEST_F(BossActions, Bosses77And79DropTwoMinionsFromTheirSides) {
    for (const Drop& c : kDrops) {
        SCOPED_TRACE(testing::Message() << "boss " << c.boss);
        battle->enemyLayer->removeAllChildren();
        startFrame = platform.loop().framesRun();
        EnemySprite* boss = standingBoss(*this, c.boss);
        const Vec2 b = boss->position();
        const float half = 0.5f * boss->contentSize().width;
        (battle.get()->*c.action)(4.1f);
        const auto left = enemiesOfKind(c.left);
        const auto right = enemiesOfKind(c.right);
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(right.size(), 1u);
        // Holding references keeps the minions alive after they leave the layer, so their position
        // and parent can still be read at the end.
        engine::RefPtr<EnemySprite> first(left[0]);
        engine::RefPtr<EnemySprite> second(right[0]);
        EXPECT_EQ(first->position(), (Vec2{b.x - half, b.y}));
        EXPECT_EQ(second->position(), (Vec2{b.x + half, b.y}));
        EXPECT_EQ(first->tag(), engine::kInvalidTag);
        advanceTo(0.1);
        EXPECT_NEAR(first->positionY(), b.y, 1e-2) << "the fall waits 0.1 s";
        advanceTo(10.1);
        // The fall is one window height, from y 768 to -512. The wider tolerance leaves room for
        // the bobbing.
        EXPECT_NEAR(first->positionY(), b.y - H, c.bobs ? 5 : 1e-2);
        EXPECT_NEAR(second->positionY(), b.y - H, c.bobs ? 5 : 1e-2);
        // A minion that has left the layer has no parent.
        EXPECT_EQ(first->parent() != nullptr, c.bobs);
    }
}

TEST_F(BossActions, Boss1077TurnsAngryAtTenHitPointsAndJumpsOnEveryHit) {
    // Making this kind takes six draws; queueing them all keeps the later pairs lined up with the
    // jumps.
    queueDraws({0, 0, 0, 0, 0, 0});
    auto boss = EnemySprite::create(kEnemy77, 0);
    battle->enemyLayer->addChild(boss.get(), 4, kEnemy77);

    // One point above the limit: the calm movement and picture must stay.
    boss->setHP(11);
    battle->angryBoss(boss.get());
    EXPECT_NE(boss->getActionByTag(Animation::kRobot77Tag), nullptr);
    EXPECT_EQ(boss->frameName(), "robot_77.png");

    boss->setHP(10);
    queueDraws({0, 0});
    battle->angryBoss(boss.get());
    EXPECT_EQ(boss->getActionByTag(Animation::kRobot77Tag), nullptr);
    EXPECT_NE(boss->getActionByTag(Animation::kRobot33Tag), nullptr);
    EXPECT_EQ(boss->frameName(), "robot_33.png");
    // Only the shown frame changes; the name stays that of the calm picture, so the two must not
    // be used interchangeably.
    EXPECT_EQ(boss->getName(), "robot_77.png");
    advanceTo(1.0 / 60);
    EXPECT_NEAR(boss->positionX(), 0.20f * W, 1e-3);
    EXPECT_NEAR(boss->positionY(), 0.35f * H, 10);

    boss->setHP(9);
    // x is drawn before y.
    queueDraws({59, 30});
    battle->angryBoss(boss.get());
    advanceTo(2.0 / 60);
    // 0.20 + 0.59 = 0.79 of the width and 0.35 + 0.30 = 0.65 of the height.
    EXPECT_NEAR(boss->positionX(), 0.79f * W, 1e-3);
    EXPECT_NEAR(boss->positionY(), 0.65f * H, 10);
    EXPECT_EQ(boss->numberOfRunningActions(), 1u) << "the earlier rage is replaced";
}

TEST_F(BossActions, OnlyBoss1077CanTurnAngry) {
    EnemySprite* boss = place(kEnemy76);
    // Well under the limit of ten, so only the kind can be what holds the change back.
    boss->setHP(1);
    battle->angryBoss(boss);
    battle->angryBoss(nullptr);
    EXPECT_EQ(boss->getActionByTag(Animation::kRobot33Tag), nullptr);
    EXPECT_EQ(boss->frameName(), "robot_76.png");
    EXPECT_EQ(boss->numberOfRunningActions(), 1u);
}

}  // namespace
