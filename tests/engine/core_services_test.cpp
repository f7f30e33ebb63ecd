/*
 * Covers the small services beside the node tree: random numbers, reports of missing names,
 * notifications and a clock set by hand. Most are built directly in the test and need no director.
 * The sprite lookup test is the exception: it goes through the director's own diagnostics and so
 * uses the engine fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/ManualClock.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"

using namespace engine;

TEST(RandomTest, TheSequenceAfterASeedIsFixed) {
    Random random;
    random.seed(1);
    // The minimal standard generator's first draws from 1.
    EXPECT_EQ(random.next(), 48271);
    // Each draw is the previous one times 48271, modulo 2147483647: 48271 * 48271 = 2330089441,
    // less the modulus, gives 182605794.
    EXPECT_EQ(random.next(), 182605794);
    random.seed(12345);
    const int a = random.next();
    random.seed(12345);
    EXPECT_EQ(random.next(), a);
}

TEST(RandomTest, DrawsAreNonNegative31BitNumbers) {
    // This seed is larger than the generator's modulus, so the range must hold for it too.
    Random random(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        const int v = random.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, Random::kMax);
    }
}

TEST(RandomTest, QueuedDrawsComeFirstAndSurviveSeeding) {
    Random random(7);
    Random reference(99);
    random.queue({3, 0, 41});
    // Seeding after queueing shows that seed leaves the queue alone. The reference was seeded with
    // 99 at construction, so equal draws later mean that the three queued values used up none of
    // the sequence.
    random.seed(99);
    EXPECT_EQ(random.next(), 3);
    EXPECT_EQ(random.next(), 0);
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), reference.next()) << "then the seeded sequence, untouched by the queue";
}

TEST(DiagnosticsTest, EachMissingNameIsReportedOnce) {
    Diagnostics diagnostics;
    std::vector<std::string> seen;
    diagnostics.setSink([&](const std::string& name) { seen.push_back(name); });
    diagnostics.reportMissing("a.png");
    diagnostics.reportMissing("b.png");
    diagnostics.reportMissing("a.png");
    EXPECT_EQ(seen, (std::vector<std::string>{"a.png", "b.png"}));
}

using SpriteLookupTest = EngineTest;

TEST_F(SpriteLookupTest, MissingFrameGivesNullAndOneReport) {
    std::vector<std::string> seen;
    director()->diagnostics().setSink([&](const std::string& name) { seen.push_back(name); });
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("nowhere.png"));
    // The second lookup fails in the same way but stays silent, because the name has been reported
    // already.
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("nowhere.png"));
    EXPECT_EQ(seen, (std::vector<std::string>{"nowhere.png"}));
}

TEST(NotificationCenterTest, PostsReachObserversOfThatNameUntilRemoved) {
    NotificationCenter center;
    // Plain Ref objects will do as observers, since they serve as the key under which a callback
    // is added and removed.
    Ref a, b;
    int heardA = 0, heardB = 0;
    center.addObserver(&a, "paid", [&] { ++heardA; });
    center.addObserver(&b, "paid", [&] {
        ++heardB;
        // Removes another observer while a post is being delivered. The first "paid" reaches both
        // and the second reaches b alone, hence 1 and 2.
        center.removeObserver(&a, "paid");
    });
    center.postNotification("other");
    center.postNotification("paid");
    center.postNotification("paid");
    EXPECT_EQ(heardA, 1);
    EXPECT_EQ(heardB, 2);
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(1000);
    // 15 * 60 is 900 seconds, added to 1000. Setting the clock may also move it backwards, as the
    // step to 5 shows.
    clock.advance(15 * 60);
    EXPECT_EQ(clock.now(), 1900);
    clock.set(5);
    EXPECT_EQ(clock.now(), 5);
}
