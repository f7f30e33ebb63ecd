/*
 * Builds the movement of enemies, minions, bosses and the UFO as trees of engine actions; nothing
 * moves until a caller runs the returned action on a node. Small helpers wrap single engine steps,
 * and the methods join them with Sequence (one after another) and Spawn (at the same time). Paths
 * are laid out in fractions of the window size. Both that size and the random choices are read
 * while the action is being built, so a looping path repeats the same points until a new action is
 * made. Absolute and relative moves are mixed, so a caller should pass the position the node will
 * really start from.
 */
#include <cmath>
#include <utility>
#include <vector>

#include "app/Animation.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"

using engine::Vec2;

namespace {

using Step = engine::RefPtr<engine::FiniteTimeAction>;
using Interval = engine::RefPtr<engine::ActionInterval>;

engine::Size win() {
    return engine::Director::instance()->winSize();
}

// This is the same generator the spawn tick draws from, so one draw more or less in a path shifts
// the numbers that later spawns and paths receive.
int nextRandom() {
    return engine::Director::instance()->random().next();
}

// `n` percent of `length`; the random spots are drawn as whole percentages.
float percent(int n, float length) {
    return length * static_cast<float>(n) / 100.0f;
}

// A step placed after this one in a Sequence would never get its turn, so an endless part has to
// be the last step or run in parallel with others.
Interval endless(const Step& step) {
    return engine::Repeat::create(step, engine::kRepeatForever);
}

// Bobbing in place, forever, while another action carries the enemy along. `height` is in points.
Interval hop(float t, float height, int hops) {
    // The zero offset makes each round end where it began, so the bobbing adds no drift to the
    // path it accompanies. hop(1.0f, 10, 4) gives four arcs of a quarter second each, 10 points
    // high.
    return endless(engine::JumpBy::create(t, Vec2{0, 0}, height, hops));
}

Interval easeInOut2(const Interval& step) {
    return engine::EaseInOut::create(step, 2.0f);
}

Interval moveTo(float t, float x, float y) {
    return engine::MoveTo::create(t, Vec2{x, y});
}

// All three points are absolute positions. The curve starts wherever the node is at that moment,
// so in a chain each curve continues from the end of the one before.
Interval bezier(float t, Vec2 c1, Vec2 c2, Vec2 end) {
    return engine::BezierTo::create(t, engine::BezierConfig{c1, c2, end});
}

Interval delay(float t) {
    return engine::DelayTime::create(t);
}

// Boss 1078's and 1079's loop: down the left side to the middle at `low`, up the right side back
// to the middle at `high`, `t` seconds per curve.
Interval figureLoop(float high, float low, float t) {
    const auto s = win();
    const float w = s.width;
    const float h = s.height;
    // The second curve ends at the middle at `high`, which is where the first one sets out on
    // later rounds, so the loop closes without a jump. Only the first round starts from the boss's
    // own position.
    return endless(engine::Sequence::create({
        bezier(t, {0.1f * w, high * h}, {0.1f * w, low * h}, {0.5f * w, low * h}),
        bezier(t, {0.9f * w, low * h}, {0.9f * w, high * h}, {0.5f * w, high * h}),
    }));
}

// Boss 1072's descent: down-left, pause, down-right, pause. Both legs drop by half the width.
Interval zigzagDescent() {
    const float w = win().width;
    // The sideways moves cancel out: after 24 seconds the boss is under its starting point and one
    // window width lower. Using the width for both axes keeps the legs at 45 degrees whatever the
    // window's proportions.
    return engine::Sequence::create({
        engine::MoveBy::create(10.0f, Vec2{-0.5f * w, -0.5f * w}),
        delay(2.0f),
        engine::MoveBy::create(10.0f, Vec2{0.5f * w, -0.5f * w}),
        delay(2.0f),
    });
}

// Minions 1034 and 1035 fall after a short wait so that the boss's action can first put them at
// its sides.
constexpr float kMinionWait = 0.1f;

}  // namespace

// The time grows with the starting height, 6 seconds from the top edge and 3 from half height, so
// enemies starting at different heights fall at similar speeds. The fall ends at 0.24 of the
// height, a level that several other paths here share.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot00Animation(engine::Ref*, Vec2 p) {
    const float h = win().height;
    return engine::Spawn::create({hop(1.0f, 10, 4), moveTo(6.0f * p.y / h, p.x, 0.24f * h)});
}

// `f` multiplies the durations here and in the other wave paths, so a larger value means a slower
// enemy.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot01Animation(engine::Ref*, Vec2 p, float f) {
    const auto s = win();
    const float side = std::trunc(0.2f * s.width);
    float d;
    // Enemies near an edge are sent inwards and only the middle band draws a random side, so the
    // target stays on screen. With a width of 640 the shift is 128: a start at 200 is below 224
    // and ends at 328, while a start at 400 may end at 272 or 528.
    if (p.x < 0.35f * s.width) {
        d = side;
    } else if (p.x > 0.65f * s.width) {
        d = -side;
    } else {
        d = (nextRandom() & 1) == 0 ? side : -side;
    }
    return engine::Spawn::create(
        {hop(f, 10, 4), moveTo(5.0f * (p.y / s.height) * f, p.x + d, 0.24f * s.height)});
}

// The enemy supplies both the start and the swing, which is one enemy width to either side.
// Without an enemy the swing is zero and the path falls straight down from `p`.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot02Animation(EnemySprite* enemy, Vec2 p, float f) {
    const float h = win().height;
    const Vec2 b = enemy != nullptr ? enemy->position() : p;
    const float c = enemy != nullptr ? enemy->contentSize().width : 0.0f;
    const float a = b.x;
    const float y = b.y;
    float left = a - c;
    float right = a + c;
    // Swapping the two sides mirrors the whole path, so a single set of curves serves both
    // directions.
    if ((nextRandom() & 1) != 0) {
        std::swap(left, right);
    }
    // Each curve has its control points above its own start, so the enemy rises a little before it
    // swings across and falls. The first curve, for example, starts at y - 0.3h and is pulled
    // towards y - 0.1h. The four parts take 7f seconds and end one window height below the start.
    return engine::Sequence::create({
        easeInOut2(engine::MoveBy::create(f, Vec2{0, -0.3f * h})),
        easeInOut2(bezier(2 * f, {a, y - 0.1f * h}, {left, y - 0.1f * h}, {left, y - 0.5f * h})),
        easeInOut2(bezier(2 * f, {left, y - 0.3f * h}, {right, y - 0.3f * h}, {right, y - 0.75f * h})),
        easeInOut2(bezier(2 * f, {right, y - 0.6f * h}, {left, y - 0.6f * h}, {left, y - h})),
    });
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot03Animation(engine::Ref*, Vec2 p, int side,
                                                                     float f) {
    const auto s = win();
    const float w = s.width;
    // The direction comes from the starting x, before the entry move. Without a side entry, a
    // start at 0.3w crosses to 0.75w and one at 0.6w crosses to 0.15w.
    const float k = p.x > 0.5f * w ? -0.45f * w : 0.45f * w;
    Vec2 entry{0, -0.2f * s.height};
    if (side == 1) {
        entry = Vec2{0.5f * w, 0};
    } else if (side == 2) {
        entry = Vec2{-0.5f * w, 0};
    }
    const Vec2 q = p + entry;
    // Both control points sit at this corner, level with the end of the entry, so the enemy first
    // sweeps sideways and then drops. The hops beside the curve last f seconds and the curve 2.5f,
    // so the later part is smooth.
    const Vec2 turn{q.x + k, q.y};
    return engine::Sequence::create({
        engine::Spawn::create({engine::JumpBy::create(f, Vec2{0, 0}, 10, 3),
                               engine::EaseOut::create(engine::MoveBy::create(f, entry), 1.0f)}),
        engine::Spawn::create({engine::JumpBy::create(f, Vec2{0, 0}, 10, 3),
                               easeInOut2(bezier(2.5f * f, turn, turn, {q.x + k, 0.24f * s.height}))}),
    });
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot04Animation(engine::Ref*, Vec2 p, float f) {
    const auto s = win();
    const float w = s.width;
    // The two middle points are fractions of the starting height, but the last one is a fraction
    // of the window. The final leg leads downwards only if the start is above 0.6h, because 0.4 *
    // 0.6h is exactly 0.24h.
    std::vector<Vec2> points{
        p, {p.x - 0.25f * w, 0.7f * p.y}, {p.x + 0.25f * w, 0.4f * p.y}, {p.x, 0.24f * s.height}};
    return engine::Spawn::create(
        {hop(f, 10, 3), engine::CardinalSplineTo::create(4 * f, std::move(points), 1.0f)});
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot05Animation(engine::Ref*, Vec2 p, int side,
                                                                     float f) {
    const auto s = win();
    const float h = s.height;
    float c = 0;
    // Without a side entry the enemy first moves to 0.8h from whatever height it starts at. A side
    // entry keeps the height and moves half a width inwards, and `c` carries that shift into the
    // absolute positions later in the path.
    Vec2 entry{0, 0.8f * h - p.y};
    if (side == 1 || side == 2) {
        c = side == 1 ? 0.5f * s.width : -0.5f * s.width;
        entry = Vec2{c, 0};
    }
    auto path = engine::Sequence::create({
        engine::MoveBy::create(2 * f, entry),
        engine::MoveBy::create(f, Vec2{0, -0.1f * h}),
        engine::Place::create(Vec2{p.x + c, 0.45f * h}),
        moveTo(2 * f, p.x + c, 0.24f * h),
    });
    // Invisible exactly when the path jumps down to 0.45h, visible again one f later.
    auto blink =
        engine::Sequence::create({delay(2 * f), engine::FadeOut::create(f), engine::FadeIn::create(f)});
    return engine::Spawn::create({hop(f, 5, 5), path, blink});
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot31Animation(EnemySprite* boss) {
    const auto s = win();
    const float w = s.width;
    const float h = s.height;
    // The start is read once, so a boss that moves on afterwards does not bend the path. Without a
    // boss the minion starts from a fixed point in the upper middle.
    const Vec2 b = boss != nullptr ? boss->position() : Vec2{0.5f * w, 0.7f * h};
    const float x = b.x;
    const float y = b.y;
    // Each leg sways to the other side of the boss and ends a little below its second control
    // point: {sideways, drop of control point 2, drop of the end}, in widths and heights.
    struct Leg {
        float dx, controlDrop, endDrop;
    };
    // With a window height of 1000 and a boss at y 700, the first leg is pulled towards 500 and
    // ends at 550, and the last ends at -250. Five legs of two seconds each take ten seconds.
    constexpr Leg kLegs[] = {{-0.2f, 0.2f, 0.15f},
                             {0.2f, 0.4f, 0.35f},
                             {-0.2f, 0.6f, 0.55f},
                             {0.2f, 0.8f, 0.75f},
                             {-0.2f, 1.0f, 0.95f}};
    std::vector<Step> legs;
    Vec2 from = b;
    for (const Leg& leg : kLegs) {
        const Vec2 end{x + leg.dx * w, y - leg.endDrop * h};
        // The first control point is the leg's own start, which leaves the second one alone to
        // shape the curve.
        legs.push_back(easeInOut2(bezier(2.0f, from, {x + leg.dx * w, y - leg.controlDrop * h}, end)));
        from = end;
    }
    legs.push_back(engine::RemoveSelf::create());
    return engine::Sequence::create(legs);
}

// Picks a spot 20 to 79 percent across and 35 to 94 percent up, jumps there and bobs without end.
// The tag lets other code find this action on the node.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot33Animation(EnemySprite*) {
    const auto s = win();
    const float x = percent(nextRandom() % 60 + 20, s.width);
    const float y = percent(nextRandom() % 60 + 35, s.height);
    auto action = engine::Sequence::create({engine::Place::create(Vec2{x, y}), hop(1.0f, 10, 3)});
    action->setTag(kRobot33Tag);
    return action;
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot34Animation() {
    const float h = win().height;
    return engine::Sequence::create(
        {delay(kMinionWait),
         engine::Spawn::create({hop(1.0f, 5, 4), engine::MoveBy::create(10.0f, Vec2{0, -h})})});
}

// Unlike the fall above, this one has no hops and takes the minion out of its layer once it has
// dropped a full window height.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot36Animation() {
    const float h = win().height;
    return engine::Sequence::create(
        {delay(kMinionWait), engine::MoveBy::create(10.0f, Vec2{0, -h}), engine::RemoveSelf::create()});
}

// The first and last targets are the same point, so running it again continues smoothly. One run
// takes 1.9 seconds.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot61Animation() {
    const auto s = win();
    const float x = 0.7f * s.width;
    const float h = s.height;
    return engine::Sequence::create(
        {moveTo(0.3f, x, 0.6f * h), moveTo(0.3f, x, 0.4f * h), delay(1.0f), moveTo(0.3f, x, 0.6f * h)});
}

// The boss slides to a point above the window, drops into a random column, stays for a second and
// leaves upwards again. The spot is drawn once per call, so another dive to a new place needs a
// new action.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot71Animation() {
    const auto s = win();
    const float x = percent(nextRandom() % 80 + 10, s.width);
    const float y = percent(nextRandom() % 55 + 35, s.height);
    const float above = 1.1f * s.height;
    return engine::Sequence::create(
        {moveTo(0.3f, x, above), moveTo(0.3f, x, y), delay(1.0f), moveTo(0.3f, x, above)});
}

// The first descent is a separate action ahead of the endless one, and each pass continues from
// where the last one ended.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot72Animation(engine::Ref*, Vec2) {
    return engine::Sequence::create({zigzagDescent(), endless(zigzagDescent())});
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot73Animation(engine::Ref*, Vec2) {
    const auto s = win();
    const float w = s.width;
    const float h = s.height;
    // A quarter of the draws take the first route, a quarter its mirror image, and half the third,
    // which ends in the middle. Each route ends at 0.24h.
    const int q = nextRandom() % 100;
    std::vector<Vec2> route;
    if (q < 25) {
        route = {{0.5f * w, 0.4f * h},
                 {0.8f * w, 0.4f * h},
                 {0.8f * w, 0.8f * h},
                 {0.2f * w, 0.8f * h},
                 {0.2f * w, 0.24f * h}};
    } else if (q < 50) {
        route = {{0.5f * w, 0.4f * h},
                 {0.2f * w, 0.4f * h},
                 {0.2f * w, 0.8f * h},
                 {0.8f * w, 0.8f * h},
                 {0.8f * w, 0.24f * h}};
    } else {
        route = {{0.2f * w, 0.4f * h},
                 {0.2f * w, 0.8f * h},
                 {0.8f * w, 0.4f * h},
                 {0.8f * w, 0.8f * h},
                 {0.5f * w, 0.24f * h}};
    }
    std::vector<Step> steps;
    for (std::size_t i = 0; i < route.size(); ++i) {
        // The boss rests for a second before each move. With one move of 1 second and four of 1.5,
        // the whole route takes 12 seconds.
        steps.push_back(delay(1.0f));
        steps.push_back(engine::MoveTo::create(i == 0 ? 1.0f : 1.5f, route[i]));
    }
    return engine::Sequence::create(steps);
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot74Animation() {
    const auto s = win();
    // Parked far outside the screen: out of reach of bombs and of the theft line until the next
    // teleport.
    return engine::Sequence::create({engine::FadeIn::create(0.2f), delay(0.3f), engine::FadeOut::create(0.2f),
                                     engine::Place::create(Vec2{5 * s.width, 2 * s.height})});
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot75Animation(engine::Ref*, Vec2) {
    const auto s = win();
    return engine::Spawn::create({hop(1.0f, 1, 2), moveTo(25.0f, 0.5f * s.width, 0.24f * s.height)});
}

// The sideways distance mirrors the start around the window's middle: from 0.2w it is 0.6w, which
// leads to 0.8w, and the second jump returns. Each round takes 8 seconds and ends 0.2h lower. A
// start in the exact middle only jumps up and down.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot76Animation(engine::Ref*, Vec2 p) {
    const auto s = win();
    const float h = s.height;
    const float d = s.width - 2 * p.x;
    return endless(engine::Sequence::create({
        engine::JumpBy::create(4.0f, Vec2{d, -0.1f * h}, 0.2f * h, 4),
        engine::JumpBy::create(4.0f, Vec2{-d, -0.1f * h}, 0.2f * h, 4),
    }));
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot77Animation(EnemySprite* boss) {
    const auto s = win();
    const float w = s.width;
    const float h = s.height;
    const float ya = percent(nextRandom() % 60 + 35, h);
    const float yb = percent(nextRandom() % 60 + 35, h);
    const float yc = percent(nextRandom() % 60 + 35, h);
    const float xa = percent(nextRandom() % 20 + 25, w);
    const float xb = percent(nextRandom() % 20 + 55, w);
    const bool fromRight = boss != nullptr && boss->positionX() > 0.5f * w;
    // The four points alternate between the halves, beginning with the one opposite the boss. p4
    // lies on the starting side, so the step from p4 to p1 in the next round crosses the window
    // too. A missing boss counts as starting on the left.
    const Vec2 p1{fromRight ? 0.25f * w : 0.75f * w, ya};
    const Vec2 p2{fromRight ? xb : xa, yb};
    const Vec2 p3{fromRight ? xa : xb, yc};
    const Vec2 p4{fromRight ? 0.75f * w : 0.25f * w, ya};
    const auto jump = [] { return engine::JumpBy::create(1.0f, Vec2{0, 0}, 10, 4); };
    const auto hopTo = [&](Vec2 point) {
        // The move is over after half the jump time, so the boss finishes its hops on the spot
        // before it goes on.
        return engine::Spawn::create({jump(), engine::MoveTo::create(0.5f, point)});
    };
    auto action = endless(engine::Sequence::create({jump(), hopTo(p1), hopTo(p2), hopTo(p3), hopTo(p4)}));
    action->setTag(kRobot77Tag);
    return action;
}

// A tall loop from 0.92h down to 0.32h, two seconds a round.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot78Animation(engine::Ref*, Vec2) {
    return figureLoop(0.92f, 0.32f, 1.0f);
}

// A flat loop that stays between 0.9h and 0.7h and takes four seconds a round.
engine::RefPtr<engine::FiniteTimeAction> Animation::robot79Animation(engine::Ref*, Vec2) {
    return figureLoop(0.9f, 0.7f, 2.0f);
}

engine::RefPtr<engine::FiniteTimeAction> Animation::robot99Animation(engine::Ref*, Vec2 p) {
    const auto s = win();
    const float w = s.width;
    const float y = 0.95f * s.height;
    // A UFO that starts at or beyond the left edge flies to the right, and any other flies to the
    // left. Both end points lie 5 percent of the width outside the window.
    const bool fromLeft = p.x <= 0;
    const Vec2 farSide{fromLeft ? 1.05f * w : -0.05f * w, y};
    const Vec2 nearSide{fromLeft ? -0.05f * w : 1.05f * w, y};
    const auto centreStop = [&] {
        return engine::Sequence::create({moveTo(1.0f, 0.5f * w, y), delay(0.5f)});
    };
    // Four equally likely flights: straight across, across with a slow start, across with a stop
    // in the middle, or to the middle and back out on the side it came from.
    const int q = nextRandom() % 100;
    Step route;
    if (q < 25) {
        route = engine::MoveTo::create(2.5f, farSide);
    } else if (q < 50) {
        route = engine::EaseIn::create(engine::MoveTo::create(2.5f, farSide), 2.0f);
    } else if (q < 75) {
        route = engine::Sequence::create({centreStop(), engine::MoveTo::create(1.25f, farSide)});
    } else {
        route = engine::Sequence::create({centreStop(), engine::MoveTo::create(1.25f, nearSide)});
    }
    // The removal matters to the spawn tick: it brings no new UFO while one is still a child of
    // the enemy layer.
    return engine::Sequence::create({route, engine::RemoveSelf::create()});
}
