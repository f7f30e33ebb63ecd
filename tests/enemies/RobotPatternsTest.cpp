/*
 * Plays the movement patterns of single enemies frame by frame and compares position, opacity and
 * parent with what is expected at chosen times. The cases sit in tables whose lambdas build the
 * enemy when the test reaches them, either through spawn, with the draws that fix side, place and
 * route, or through runOn, which attaches a pattern by hand. Times count from startFrame, so the
 * table-driven tests set it anew before they make the next enemy. Apart from end points, the tests
 * look at the way there: easing, fades, the lowest height reached and the restart of a loop.
 */
#include <algorithm>
#include <functional>
#include <limits>

#include "EnemyStage.h"
#include "app/Animation.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

class RobotPatterns : public EnemyStage {
public:
    // An enemy of a kind that has no pattern of its own, at its catalogue spot, running `pattern`.
    RefPtr<EnemySprite> runOn(kEnemy kind, const std::vector<int>& draws,
                              const std::function<RefPtr<engine::FiniteTimeAction>(EnemySprite*)>& pattern) {
        // The result may be null; then no pattern is attached, and the calling test stops at its
        // ASSERT_TRUE.
        auto enemy = spawn(kind, {0});
        if (enemy) {
            // Queued after spawn has taken its own draw and before pattern() runs, because a
            // pattern may draw its route or target while it is being built.
            queueDraws(draws);
            enemy->runAction(pattern(enemy.get()));
        }
        return enemy;
    }

    static float distance(const EnemySprite& enemy, Vec2 point) {
        return (enemy.position() - point).length();
    }
};

struct Arrival {
    const char* name;
    std::function<RefPtr<EnemySprite>(RobotPatterns&)> make;
    double seconds;                                 // when the pattern reaches its end point
    std::function<Vec2(const EnemySprite&)> point;  // the end point, from the enemy as it starts
    float tolerance;                                // the bobbing still under way there, in points
    double lead;                                    // this long before, the enemy is still clearly away
};

// Turns fractions of a 640 by 1280 screen into points: spot(0.5, 0.24) is (320, 307.2).
Vec2 spot(float fx, float fy) {
    return {fx * 640, fy * 1280};
}

const Arrival kArrivals[] = {
    {"robot00 from 0.7h", [](RobotPatterns& t) { return t.spawn(kEnemy11, {0}); }, 4.2,
     [](const EnemySprite&) { return spot(0.4f, 0.24f); }, 10, 0.1},
    {"robot00 from 0.8h",
     [](RobotPatterns& t) {
         // The pattern is given the start position. Coming from a tenth of the height further up,
         // it needs 4.8 s instead of the 4.2 s above.
         return t.runOn(kEnemy13, {},
                        [](EnemySprite* e) { return Animation::robot00Animation(e, e->position()); });
     },
     4.8, [](const EnemySprite&) { return spot(0.5f, 0.24f); }, 10, 0.1},
    {"1001 at full speed",
     [](RobotPatterns& t) {
         // The first draw picks the top side and the second the x: (15 - 5) / 100 = 0.1 of the
         // width. The turn adds 0.2, which gives the 0.3 expected below.
         return t.spawn(kEnemy01, {0, 15});
     },
     5.25, [](const EnemySprite&) { return spot(0.3f, 0.24f); }, 10, 0.1},
    {"1001 at the lowest speed factor",
     [](RobotPatterns& t) {
         // The third argument is the speed level. It shortens the time from 5.25 s to 2.9 s and
         // leaves the path and end point as they are.
         return t.spawn(kEnemy01, {0, 15}, 1500);
     },
     2.9, [](const EnemySprite&) { return spot(0.3f, 0.24f); }, 10, 0.1},
    {"1002 zig-zags below the bottom edge",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy02, {0, 25, 5, 0});
     },
     7.0,
     [](const EnemySprite& e) {
         // The swing is as wide as the enemy itself, so the end point can be worked out only once
         // the sprite exists. This is why the table stores a function instead of a fixed point.
         return Vec2{0.5f * 640 - e.contentSize().width, 0};
     },
     1, 0.25},
    {"1002 on an odd bit swings right first",
     [](RobotPatterns& t) {
         // Same draws as before except the last, which mirrors the path about the centre line.
         return t.spawn(kEnemy02, {0, 25, 5, 1});
     },
     7.0,
     [](const EnemySprite& e) {
         return Vec2{0.5f * 640 + e.contentSize().width, 0};
     },
     1, 0.25},
    {"1003 from the top swerves right",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy03, {0, 35});
     },
     3.5, [](const EnemySprite&) { return spot(0.95f, 0.24f); }, 1, 0.25},
    {"1003 from the right swerves left",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy03, {2, 0, 10});
     },
     3.5, [](const EnemySprite&) { return spot(0.1f, 0.24f); }, 1, 0.25},
    {"1004 spline",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy04, {0, 35, 5});
     },
     4.0, [](const EnemySprite&) { return spot(0.5f, 0.24f); }, 10, 0.25},
    {"1005 warps down from the top",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy05, {0, 40});
     },
     5.0, [](const EnemySprite&) { return spot(0.5f, 0.24f); }, 5, 0.1},
    {"1005 from the left lands half a width further",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy05, {1, 5, 0});
     },
     5.0, [](const EnemySprite&) { return spot(0.4f, 0.24f); }, 5, 0.1},
    {"1073 first route",
     [](RobotPatterns& t) {
         // The second draw chooses the route: 0, 30 and 99 end at 0.2, 0.8 and 0.5 of the width,
         // all after 12 s.
         return t.spawn(kEnemy73, {0, 0});
     },
     12.0, [](const EnemySprite&) { return spot(0.2f, 0.24f); }, 1, 0.1},
    {"1073 second route",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy73, {0, 30});
     },
     12.0, [](const EnemySprite&) { return spot(0.8f, 0.24f); }, 1, 0.1},
    {"1073 third route",
     [](RobotPatterns& t) {
         return t.spawn(kEnemy73, {0, 99});
     },
     12.0, [](const EnemySprite&) { return spot(0.5f, 0.24f); }, 1, 0.1},
    {"1075 glides to the treasures", [](RobotPatterns& t) { return t.spawn(kEnemy75, {0}); }, 25.0,
     [](const EnemySprite&) { return spot(0.5f, 0.24f); }, 1, 0.1},
    {"1072 descends by half the width", [](RobotPatterns& t) { return t.spawn(kEnemy72, {0}); }, 10.0,
     [](const EnemySprite&) {
         // The drop is measured in screen widths, not heights: 1408 - 320 = 1088 points.
         return Vec2{0.25f * 640, 1.1f * 1280 - 0.5f * 640};
     },
     1, 0.1},
    {"1076 hops across and lower", [](RobotPatterns& t) { return t.spawn(kEnemy76, {0}); }, 4.0,
     [](const EnemySprite&) { return spot(0.9f, 0.6f); }, 1, 0.1},
    {"1061 tutorial boss comes back up",
     [](RobotPatterns& t) {
         return t.runOn(kEnemy61, {}, [](EnemySprite*) { return Animation::robot61Animation(); });
     },
     1.9, [](const EnemySprite&) { return spot(0.7f, 0.6f); }, 1, 0.1},
    {"1071 leaves above the screen, x drawn before y",
     [](RobotPatterns& t) {
         // The two draws differ on purpose, since equal ones could not show which of them sets x
         // and which sets y.
         return t.runOn(kEnemy71, {0, 54}, [](EnemySprite*) { return Animation::robot71Animation(); });
     },
     1.9, [](const EnemySprite&) { return spot(0.1f, 1.1f); }, 1, 0.1},
};

TEST_F(RobotPatterns, EachPatternReachesItsEndPointOnTime) {
    for (const Arrival& c : kArrivals) {
        SCOPED_TRACE(c.name);
        // Clears out the enemy of the previous case, which may still be running. The new layer
        // must become the stage before make() is called, as that is where the enemy is put.
        director->runningScene()->removeAllChildren();
        auto layer = engine::Layer::create();
        director->runningScene()->addChild(layer.get());
        stage = layer.get();
        startFrame = platform.loop().framesRun();

        auto enemy = c.make(*this);
        ASSERT_TRUE(enemy);
        // Taken before any frame runs, while the enemy is still as it was created.
        const Vec2 end = c.point(*enemy);
        advanceTo(c.seconds - c.lead);
        // Without this check a pattern that arrives too early and then waits would pass as well.
        EXPECT_GT(distance(*enemy, end), c.tolerance) << "already at the end point " << c.lead << " s early";
        advanceTo(c.seconds);
        EXPECT_NEAR(enemy->positionX(), end.x, c.tolerance);
        EXPECT_NEAR(enemy->positionY(), end.y, c.tolerance);
    }
}

TEST_F(RobotPatterns, Kind1001TurnsTowardsTheCentreOrByOneDraw) {
    struct Turn {
        int xDraw;
        // Empty where x alone decides the turn. In the middle of the screen one more draw is
        // needed: even turns right, odd turns left.
        std::vector<int> bit;
        float dx;  // fraction of the width
    };
    // The x draws 30 and 75 mean 0.25 and 0.70 of the width, so those enemies turn towards the
    // centre by themselves. Draws 45 and 65 mean 0.40 and 0.60, where the extra draw decides.
    const Turn cases[] = {
        {30, {}, 0.2f}, {75, {}, -0.2f}, {45, {0}, 0.2f}, {45, {1}, -0.2f}, {65, {7}, -0.2f}};
    std::vector<RefPtr<EnemySprite>> enemies;
    for (const Turn& c : cases) {
        std::vector<int> draws{0, c.xDraw};
        draws.insert(draws.end(), c.bit.begin(), c.bit.end());
        // All of them are created before the first frame, so one advanceTo serves the whole list.
        enemies.push_back(spawn(kEnemy01, draws));
    }
    advanceTo(5.25);
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "x draw " << cases[i].xDraw);
        // Undoes the offset in the draw: 30 gives 0.25 W, and with the turn of 0.2 W the enemy
        // must stand at 0.45 W.
        const float startX = static_cast<float>(cases[i].xDraw - 5) / 100 * W;
        EXPECT_NEAR(enemies[i]->positionX(), startX + cases[i].dx * W, 1e-2);
    }
}

// The jump in height is hidden by a fade. Just before 3 s the enemy is still visible above 0.6 H,
// at 3 s it is fully transparent near 0.45 H, and by 4 s it is opaque again.
TEST_F(RobotPatterns, Kind1005IsInvisibleWhenItWarpsDown) {
    auto enemy = spawn(kEnemy05, {0, 40});
    advanceTo(2.9);
    EXPECT_GT(enemy->opacity(), 0);
    EXPECT_GT(enemy->positionY(), 0.6f * H);
    advanceTo(3.0);
    EXPECT_EQ(enemy->opacity(), 0);
    EXPECT_NEAR(enemy->positionY(), 0.45f * H, 5);
    advanceTo(4.0);
    EXPECT_EQ(enemy->opacity(), 255);
}

struct Leaving {
    const char* name;
    std::function<RefPtr<EnemySprite>(RobotPatterns&)> make;
    double seconds;
    Vec2 point;  // where it is when it goes
};

RefPtr<EnemySprite> ufo(RobotPatterns& t, int side, int route) {
    return t.runOn(kEnemy99, {route}, [side](EnemySprite* e) {
        // Starts the UFO just outside the screen, at x -32 or 672, and keeps its height. This has
        // to come before the pattern is built, which reads the position on the next line.
        e->setPosition(side == 0 ? -0.05f * 640 : 1.05f * 640, e->positionY());
        return Animation::robot99Animation(e, e->position());
    });
}

const Leaving kLeavings[] = {
    {"UFO straight across", [](RobotPatterns& t) { return ufo(t, 0, 0); }, 2.5, spot(1.05f, 0.95f)},
    {"UFO accelerating across", [](RobotPatterns& t) { return ufo(t, 0, 30); }, 2.5, spot(1.05f, 0.95f)},
    {"UFO across after a stop", [](RobotPatterns& t) { return ufo(t, 0, 60); }, 2.75, spot(1.05f, 0.95f)},
    {"UFO back after a stop", [](RobotPatterns& t) { return ufo(t, 0, 99); }, 2.75, spot(-0.05f, 0.95f)},
    {"UFO from the right", [](RobotPatterns& t) { return ufo(t, 1, 0); }, 2.5, spot(-0.05f, 0.95f)},
    {"minion 1031 after five swings",
     [](RobotPatterns& t) {
         // The minion's pattern needs a boss to work from. This one is given a position but is not
         // added to the stage.
         auto boss = EnemySprite::create(kEnemy73, 0);
         boss->setPosition(spot(0.5f, 0.9f));
         return t.runOn(kEnemy31, {},
                        [boss](EnemySprite*) { return Animation::robot31Animation(boss.get()); });
     },
     10.0, spot(0.3f, -0.05f)},
    {"minion 1036 after its fall", [](RobotPatterns& t) { return t.spawn(kEnemy36, {0}); }, 10.1,
     spot(0.5f, -0.3f)},
};

TEST_F(RobotPatterns, LeavingPatternsRemoveTheirEnemyAtTheEnd) {
    for (const Leaving& c : kLeavings) {
        SCOPED_TRACE(c.name);
        startFrame = platform.loop().framesRun();
        auto enemy = c.make(*this);
        ASSERT_TRUE(enemy);
        // One frame before the end the enemy must still be on the stage, which pins its removal to
        // the exact frame.
        advanceTo(c.seconds - 1.0 / 60);
        EXPECT_EQ(enemy->parent(), stage);
        advanceTo(c.seconds);
        EXPECT_EQ(enemy->parent(), nullptr);
        // The RefPtr keeps the enemy alive after it has left its parent, so its last position can
        // still be read.
        EXPECT_NEAR(enemy->positionX(), c.point.x, 1);
        EXPECT_NEAR(enemy->positionY(), c.point.y, 1);
    }
}

struct Midway {
    const char* name;
    std::function<RefPtr<EnemySprite>(RobotPatterns&)> make;
    double seconds;
    Vec2 point;
};

// Where the easing puts an enemy part-way through a leg; the end points alone cannot tell.
const Midway kMidways[] = {
    {"UFO straight across, half way", [](RobotPatterns& t) { return ufo(t, 0, 0); }, 1.25, spot(0.5f, 0.95f)},
    {"UFO eased in, a quarter of the way", [](RobotPatterns& t) { return ufo(t, 0, 30); }, 1.25,
     spot(0.225f, 0.95f)},
    {"1002's first drop eased in and out, an eighth of it",
     [](RobotPatterns& t) {
         // Eased in and out at rate 2, a quarter of the time covers 0.5 · 0.5² = 0.125 of the leg.
         // The leg is 0.3 of the height, so the enemy stands at 0.9625.
         return t.spawn(kEnemy02, {0, 25, 5, 0});
     },
     0.25, spot(0.5f, 1.0f - 0.125f * 0.3f)},
};

TEST_F(RobotPatterns, EasedLegsKeepTheirPace) {
    for (const Midway& c : kMidways) {
        SCOPED_TRACE(c.name);
        startFrame = platform.loop().framesRun();
        auto enemy = c.make(*this);
        ASSERT_TRUE(enemy);
        advanceTo(c.seconds);
        EXPECT_NEAR(enemy->positionX(), c.point.x, 0.5f);
        EXPECT_NEAR(enemy->positionY(), c.point.y, 0.5f);
        // Midway the pattern is still running, so the enemy has to be taken off by hand before the
        // next case.
        enemy->removeFromParent();
    }
}

struct Floor {
    const char* name;
    std::function<RefPtr<EnemySprite>(RobotPatterns&)> make;
    double seconds;  // one full loop or more
    float lowest;    // fraction of the height
};

const Floor kFloors[] = {
    {"1078", [](RobotPatterns& t) { return t.spawn(kEnemy78, {0}); }, 2.0, 0.32f},
    {"1079", [](RobotPatterns& t) { return t.spawn(kEnemy79, {0}); }, 4.0, 0.7f},
    {"1077 on its lowest draws",
     [](RobotPatterns& t) {
         // Zeros throughout make the drawn heights as low as they can get, so the loop has to
         // touch its floor.
         return t.spawn(kEnemy77, {0, 0, 0, 0, 0, 0});
     },
     5.0, 0.35f},
    {"1071 on its lowest draw",
     [](RobotPatterns& t) {
         return t.runOn(kEnemy71, {0, 0}, [](EnemySprite*) { return Animation::robot71Animation(); });
     },
     1.9, 0.35f},
};

TEST_F(RobotPatterns, BossesThatMustNotStealStayAboveTheirFloor) {
    for (const Floor& c : kFloors) {
        SCOPED_TRACE(c.name);
        startFrame = platform.loop().framesRun();
        auto enemy = c.make(*this);
        ASSERT_TRUE(enemy);
        float lowest = std::numeric_limits<float>::max();
        // The lowest point may lie anywhere in the loop, so the height is sampled after each
        // frame. Rounding keeps 1.9 · 60 at 114 frames even if the product falls slightly short.
        for (int frame = 1; frame <= std::lround(c.seconds * 60); ++frame) {
            platform.loop().advanceFrames(1);
            lowest = std::min(lowest, enemy->positionY());
        }
        // The two checks belong together: the first allows 0.01 for float error below the floor,
        // the second proves that the enemy came within a point of it, so the limit was really put
        // to the test.
        EXPECT_GE(lowest, c.lowest * H - 0.01f);
        EXPECT_LT(lowest, c.lowest * H + 1) << "the floor is never reached";
        enemy->removeFromParent();
    }
}

TEST_F(RobotPatterns, Boss1077LoopsThroughFourPointsAwayFromItsSide) {
    // Odd first draw: it starts on the right and so heads left first.
    auto boss = spawn(kEnemy77, {1, 10, 20, 30, 5, 15});
    // The loop must be findable under its tag.
    ASSERT_NE(boss->getActionByTag(Animation::kRobot77Tag), nullptr);
    const Vec2 points[] = {
        {0.25f * W, 0.45f * H}, {0.70f * W, 0.55f * H}, {0.30f * W, 0.65f * H}, {0.75f * W, 0.45f * H}};
    // A bob of 1 s, then 1 s per point; the bobbing is back at rest at each whole second.
    for (int i = 0; i < 4; ++i) {
        // The first point is reached at 2 s and the fourth at 5 s, which closes the first round.
        advanceTo(2.0 + i);
        EXPECT_NEAR(boss->positionX(), points[i].x, 0.5f) << "point " << i + 1;
        EXPECT_NEAR(boss->positionY(), points[i].y, 0.5f) << "point " << i + 1;
    }
    // The second round starts at 5 s with the bob again, so the first point comes round at 7 s,
    // not at 6.
    advanceTo(7.0);
    EXPECT_NEAR(boss->positionX(), points[0].x, 0.5f) << "the loop starts again";
}

}  // namespace
