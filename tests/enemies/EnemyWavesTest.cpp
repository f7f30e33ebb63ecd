/*
 * Calls the battle's spawn tick, showEnemyControl, by hand on the layer WaveStage builds, then
 * looks at what appeared in the enemy layer, how the counters moved and which sounds were asked
 * for. Chance is replaced by queued draws, which the tick consumes in a fixed order: first the
 * kind, then the new enemy's place, then the UFO's numbers. A number left in the queue therefore
 * shows where the tick stopped drawing. The two kind choosers are also called directly over a
 * whole range of draws. Tests that need exact enemy counts turn fever on, because no UFO joins
 * then.
 */
#include <map>
#include <type_traits>
#include <utility>

#include "WaveStage.h"

namespace {

using EnemyWaves = WaveStage;
using testing::ElementsAre;
using testing::IsEmpty;

// A draw the tick must not have taken.
constexpr int kUntouched = 777777;

// Three ordinary enemies reach the fixture's maxEnemies of 3, so the tick must end before it
// touches anything. The count of 25 would otherwise bring the first boss, and an unchanged
// ufoCountdown shows that the UFO's odds do not rise on a held-back tick either.
TEST_F(EnemyWaves, AFullScreenHoldsEverythingBack) {
    for (int i = 0; i < 3; ++i) {
        place(kEnemy01);
    }
    battle->spawnCount = 25;  // even the boss due now waits
    battle->speedLevel = 7;
    queueDraws({kUntouched});
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(enemies().size(), 3u);
    EXPECT_EQ(battle->spawnCount, 25);
    EXPECT_EQ(battle->speedLevel, 7);
    EXPECT_EQ(battle->ufoCountdown, 40);
    // Had the tick drawn even once, the queued number would be gone and this call would return
    // something else.
    EXPECT_EQ(director->random().next(), kUntouched) << "no draw while the screen is full";
}

// Seven enemies stand in the layer, but two of them count towards the limit of 3: the 1001 and the
// tutorial kind. That leaves room for one spawn on the first tick and none on the second.
TEST_F(EnemyWaves, BossesMinionsAndTheUfoLeaveRoomForOrdinaryEnemies) {
    place(kEnemy01);
    place(kEnemy11);  // tutorial kinds count as ordinary
    place(kEnemy72);
    place(kEnemy99);
    place(kEnemy31, engine::kInvalidTag);  // minions come without a tag
    place(kEnemy32, engine::kInvalidTag);
    place(kEnemy36, engine::kInvalidTag);
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(battle->spawnCount, 1);
    // No draw is queued here, so the newcomer may be either kind that the mix allows at spawn
    // count 0. Adding both kinds gives 2 in either case: the 1001 placed above and the new one.
    EXPECT_EQ(enemiesOfKind(kEnemy01).size() + enemiesOfKind(kEnemy02).size(), 2u);

    battle->showEnemyControl(0.4f);
    EXPECT_EQ(battle->spawnCount, 1) << "three ordinary enemies now";
}

// A pause is counted in ticks, not seconds: each skipped tick takes one off spawnPause, 2 to 1 to
// 0, and the third tick spawns again.
TEST_F(EnemyWaves, ASpawnPauseSkipsTicks) {
    battle->fever = true;
    battle->spawnPause = 2;
    battle->showEnemyControl(0.4f);
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(battle->spawnPause, 0);
    EXPECT_THAT(enemies(), IsEmpty());
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(enemies().size(), 1u);
}

TEST_F(EnemyWaves, TheFirstBossComesWithTheTwentySixthSpawn) {
    // With the usual limit of 3 the ticks would stop spawning long before the boss is due.
    battle->maxEnemies = 1000;
    battle->fever = true;  // keeps UFOs out of the count
    for (int tick = 0; tick < 25; ++tick) {
        battle->showEnemyControl(0.4f);
    }
    EXPECT_EQ(enemies().size(), 25u);
    // The 25 ticks ran with spawnCount at 0 to 24. The boss is chosen when a tick finds 25 there,
    // which is the next one, and that tick then raises the count to 26.
    EXPECT_EQ(battle->enemyLayer->getChildByTag(kEnemy71), nullptr);
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(enemies().size(), 26u);
    auto* boss = dynamic_cast<EnemySprite*>(battle->enemyLayer->getChildByTag(kEnemy71));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->zOrder(), 4);
    EXPECT_EQ(battle->spawnCount, 26);
    EXPECT_EQ(battle->speedLevel, 26);
}

TEST_F(EnemyWaves, EachBossComesAtItsSpawnCountWithItsMusic) {
    // The number is spawnCount as the tick finds it, before it adds the new enemy.
    const std::pair<int, kEnemy> schedule[] = {{25, kEnemy71},  {90, kEnemy72},  {180, kEnemy73},
                                               {250, kEnemy74}, {390, kEnemy75}, {490, kEnemy76},
                                               {590, kEnemy77}, {710, kEnemy78}, {800, kEnemy79}};
    battle->soundOn = true;
    battle->fever = true;
    for (const auto& [count, kind] : schedule) {
        SCOPED_TRACE(testing::Message() << "spawn count " << count);
        // Emptying the layer makes all[0] the boss of this round, and clearing the records keeps
        // the previous boss's music calls out of the comparison.
        battle->enemyLayer->removeAllChildren();
        platform.audio().clearRecords();
        battle->spawnCount = count;
        battle->showEnemyControl(0.4f);
        const auto all = enemies();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->getType(), kind);
        EXPECT_EQ(all[0]->tag(), kind);
        // ElementsAre also fixes the order: the running track is stopped before the boss track
        // starts, and no other sound is asked for.
        EXPECT_THAT(audioCalls(), ElementsAre("stopBackgroundMusic", "playBackgroundMusic bgm_boss.mp3"));
        EXPECT_FALSE(platform.audio().isMusicLooping());
    }
    battle->enemyLayer->removeAllChildren();
    platform.audio().clearRecords();
    // One past the first boss's count the tick is an ordinary one again, so neither a boss nor a
    // music change may follow.
    battle->spawnCount = 26;
    battle->showEnemyControl(0.4f);
    EXPECT_FALSE(enemies()[0]->getBossFlag());
    EXPECT_THAT(audioCalls(), IsEmpty());
}

// The boss comes by spawnCount alone, so it must appear although no sound is played. It is looked
// up by kind because fever is not set here and a UFO may join it.
TEST_F(EnemyWaves, NoMusicChangeWithTheSoundOff) {
    battle->spawnCount = 25;
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(enemiesOfKind(kEnemy71).size(), 1u);
    EXPECT_THAT(audioCalls(), IsEmpty());
}

TEST_F(EnemyWaves, TheKindMixFollowsTheSpawnCount) {
    struct Mix {
        int spawnCount;
        // The number queued as the tick's first draw, which decides the kind.
        int q;
        kEnemy kind;
    };
    // The first and last q of neighbouring bands, at the edges of the spawn-count ranges.
    const Mix cases[] = {{0, 94, kEnemy01},   {0, 95, kEnemy02},   {59, 95, kEnemy02},  {60, 49, kEnemy01},
                         {149, 50, kEnemy02}, {150, 94, kEnemy02}, {150, 95, kEnemy03}, {219, 99, kEnemy03},
                         {220, 95, kEnemy04}, {359, 94, kEnemy02}, {360, 29, kEnemy03}, {360, 30, kEnemy04},
                         {469, 99, kEnemy04}, {470, 95, kEnemy05}, {559, 64, kEnemy03}, {560, 29, kEnemy04},
                         {679, 30, kEnemy05}, {680, 54, kEnemy03}, {899, 75, kEnemy05}};
    battle->fever = true;
    for (const Mix& c : cases) {
        SCOPED_TRACE(testing::Message() << "spawn count " << c.spawnCount << ", q " << c.q);
        // Without this the layer would hold three ordinary enemies after three rows, and the tick
        // would spawn nothing for the fourth.
        battle->enemyLayer->removeAllChildren();
        // Set afresh for each row, since the tick raises it by one.
        battle->spawnCount = c.spawnCount;
        queueDraws({c.q});
        battle->showEnemyControl(0.4f);
        const auto all = enemies();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->getType(), c.kind);
        EXPECT_EQ(all[0]->tag(), c.kind);
    }
}

// How often each kind comes out of all 100 remainders q; the draws themselves run past 100.
std::map<int, int> tally(const std::function<int()>& choose, EnemyWaves& test) {
    std::map<int, int> counts;
    for (int q = 0; q < 100; ++q) {
        // For q 4 the queued draw is 104 and for q 5 it is 205, so the tallies come out right only
        // if the chooser reduces its draw modulo 100.
        test.queueDraws({q + 100 * (q % 3)});
        ++counts[choose()];
    }
    return counts;
}

// The tallies use int keys, which an enum value converts to silently, so they would also pass if a
// chooser returned a plain int. This check fixes the return type.
static_assert(std::is_same_v<decltype(std::declval<GameScene&>().enemyRandom1(0, 0, 0, 0, 0)), kEnemy> &&
                  std::is_same_v<decltype(std::declval<GameScene&>().enemyRandom2(0)), kEnemy>,
              "the choosers hand back an enemy kind");

TEST_F(EnemyWaves, Random1WalksCumulativeBands) {
    auto* b = battle.get();
    using Counts = std::map<int, int>;
    // A weight is the number of remainders, out of 100, that give its kind. A kind with weight 0
    // must be missing from the map altogether, as an extra key would make the comparison fail.
    EXPECT_EQ(tally([b] { return b->enemyRandom1(95, 5, 0, 0, 0); }, *this), (Counts{{1001, 95}, {1002, 5}}));
    EXPECT_EQ(tally([b] { return b->enemyRandom1(20, 5, 5, 70, 0); }, *this),
              (Counts{{1001, 20}, {1002, 5}, {1003, 5}, {1004, 70}}));
    EXPECT_EQ(tally([b] { return b->enemyRandom1(25, 20, 10, 20, 25); }, *this),
              (Counts{{1001, 25}, {1002, 20}, {1003, 10}, {1004, 20}, {1005, 25}}));
    // Weights short of 100 leave the rest to 1001.
    EXPECT_EQ(tally([b] { return b->enemyRandom1(10, 10, 10, 10, 10); }, *this),
              (Counts{{1001, 60}, {1002, 10}, {1003, 10}, {1004, 10}, {1005, 10}}));
}

TEST_F(EnemyWaves, Random2MixesInRareBossesUnlessTwoAreOnScreen) {
    auto* b = battle.get();
    using Counts = std::map<int, int>;
    // The argument is the number of bosses on screen. With one, ten of the hundred remainders
    // bring a boss: two for 1071 and one for each of the eight others.
    EXPECT_EQ(tally([b] { return b->enemyRandom2(1); }, *this), (Counts{{1001, 15},
                                                                        {1002, 15},
                                                                        {1003, 20},
                                                                        {1004, 20},
                                                                        {1005, 20},
                                                                        {1071, 2},
                                                                        {1072, 1},
                                                                        {1073, 1},
                                                                        {1074, 1},
                                                                        {1075, 1},
                                                                        {1076, 1},
                                                                        {1077, 1},
                                                                        {1078, 1},
                                                                        {1079, 1}}));
    // With two bosses on screen those ten remainders fall to 1001, 15 + 10 = 25, and the other
    // shares stay as they were.
    EXPECT_EQ(tally([b] { return b->enemyRandom2(2); }, *this),
              (Counts{{1001, 25}, {1002, 15}, {1003, 20}, {1004, 20}, {1005, 20}}));
}

TEST_F(EnemyWaves, LateSpawnsCountTheBossesOnScreenAndKeepTheMusic) {
    battle->soundOn = true;
    battle->fever = true;
    // From here on the kind comes from the mix with rare bosses instead of the boss schedule, and
    // such a boss leaves the music alone.
    battle->spawnCount = 900;
    place(kEnemy72);
    // With the 1072 as the one boss on screen, remainder 4 picks 1074. The same draw is queued
    // again below, when two bosses are there, and must then give a 1001.
    queueDraws({4});
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(enemiesOfKind(kEnemy74).size(), 1u);
    EXPECT_NE(battle->enemyLayer->getChildByTag(kEnemy74), nullptr);
    EXPECT_THAT(audioCalls(), IsEmpty());
    EXPECT_TRUE(battle->isScheduled(&GameScene::kEnemy74Action)) << "its periodic action starts";

    queueDraws({4});
    battle->showEnemyControl(0.4f);
    EXPECT_EQ(enemiesOfKind(kEnemy74).size(), 1u) << "two bosses on screen";
    EXPECT_EQ(enemiesOfKind(kEnemy01).size(), 1u);
}

struct UfoCase {
    const char* name;
    bool fever;
    bool ufoOnScreen;
    int countdown;
    // The UFO's draw. It comes when u divides evenly by the countdown: 80 % 40 is 0, while 81 % 40
    // is 1 and lowers the countdown to 39. At a countdown of 1 the remainder is 0 for whatever is
    // drawn.
    int u;
    bool comes;
    // Back to 40 once the UFO has come, one less after a miss, and unchanged when fever or a UFO
    // on screen rules it out.
    int countdownAfter;
};

const UfoCase kUfoCases[] = {
    {"u a multiple of the countdown", false, false, 40, 80, true, 40},
    {"otherwise the odds rise", false, false, 40, 81, false, 39},
    {"certain at the end of the countdown", false, false, 1, 12345, true, 40},
    {"none during fever", true, false, 40, 80, false, 40},
    {"one at a time", false, true, 40, 80, false, 40},
};

TEST_F(EnemyWaves, TheUfoComesByTheCountdown) {
    battle->soundOn = true;
    for (const UfoCase& c : kUfoCases) {
        SCOPED_TRACE(c.name);
        battle->enemyLayer->removeAllChildren();
        platform.audio().clearRecords();
        if (c.ufoOnScreen) {
            place(kEnemy99);
        }
        battle->fever = c.fever;
        battle->ufoCountdown = c.countdown;
        // Keeps the kind draw 0 on a 1001 in each case, so the draws behind it keep their places
        // in the queue.
        battle->spawnCount = 0;
        // q, then the new 1001's side and x (far left, so no direction draw), then u, then the
        // UFO's side and route.
        queueDraws({0, 0, 0, c.u, 1, 0, kUntouched});
        battle->showEnemyControl(0.4f);
        // u is drawn in every such tick; the UFO's own draws only when it comes. Reading the rest
        // also empties the queue for the next case.
        const std::vector<int> left =
            c.comes ? std::vector<int>{kUntouched} : std::vector<int>{1, 0, kUntouched};
        for (int draw : left) {
            EXPECT_EQ(director->random().next(), draw);
        }
        EXPECT_EQ(battle->ufoCountdown, c.countdownAfter);
        const auto ufos = enemiesOfKind(kEnemy99);
        // A UFO placed beforehand still counts as one, so this also catches a second one joining
        // it.
        EXPECT_EQ(ufos.size(), c.comes || c.ufoOnScreen ? 1u : 0u);
        if (c.comes) {
            ASSERT_EQ(ufos.size(), 1u);
            EXPECT_EQ(ufos[0]->tag(), kEnemy99);
            EXPECT_EQ(ufos[0]->numberOfRunningActions(), 1u) << "it crosses the sky";
            EXPECT_THAT(audioCalls(), ElementsAre("playEffect se_ufo.mp3"));
        } else {
            EXPECT_THAT(audioCalls(), IsEmpty());
        }
        // The one ordinary spawn is counted; the UFO does not add to spawnCount.
        EXPECT_EQ(battle->spawnCount, 1);
    }
}

TEST_F(EnemyWaves, TheSpeedLevelSpeedsUpOrdinaryEnemies) {
    battle->fever = true;
    battle->speedLevel = 1500;
    queueDraws({0, 0, 15});
    battle->showEnemyControl(0.4f);
    // Set before any frame has run, so the first enemy must keep the speed it was given when it
    // was created.
    battle->speedLevel = 0;  // as after a continue
    queueDraws({0, 0, 15});
    battle->showEnemyControl(0.4f);
    const auto all = enemies();
    ASSERT_EQ(all.size(), 2u);
    advanceTo(2.9);
    // The same pattern lasts 2.9 s at level 1500 and 5.25 s at level 0. At this moment the first
    // enemy has arrived, give or take 10 points of bobbing, and the second is still in the upper
    // half.
    EXPECT_LT(all[0]->positionY(), 0.24f * H + 10);
    EXPECT_GT(all[1]->positionY(), 0.5f * H);
}

}  // namespace
