// The battle's costs per frame, against the phone's budget of 16.7 ms: the game's own frame step
// (bomb flight, contact tests, blasts, enemy movement, score) and drawing that frame offscreen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BusyBattle.h"
#include "DrawRecorder.h"
#include "WorstMoment.h"
#include "engine/backend/sdl/SdlRenderer.h"

namespace {

// A quarter second of the battle (one throw, then 15 frames); reported per frame.
void BM_BattleFrameBusy(benchmark::State& state) {
    BusyBattle battle(static_cast<int>(state.range(0)));
    if (!battle.ok()) {
        state.SkipWithError("the battle could not be built");
        return;
    }
    double enemies = 0;
    double blasts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.refill();
        state.ResumeTiming();
        battle.throwAtLowest();
        battle.frames(15);
        state.PauseTiming();
        enemies += battle.enemiesOnScreen();
        blasts += battle.blastsOnScreen();
        if (!battle.ok()) {
            state.SkipWithError("the battle ended");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 15);
    state.counters["enemies"] = benchmark::Counter(enemies, benchmark::Counter::kAvgIterations);
    state.counters["blasts"] = benchmark::Counter(blasts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleFrameBusy)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

// One frame step in the heaviest moment the rules allow (see WorstMoment.h). The moment is built
// again, untimed, every 15 frames, before the Sweep lands and clears the field.
void BM_BattleFrameWorstMoment(benchmark::State& state) {
    WorstMoment moment;
    constexpr int kFramesPerMoment = 15;
    int frame = kFramesPerMoment;
    double enemies = 0, bosses = 0, bombs = 0, blasts = 0, stars = 0, labels = 0;
    for (auto _ : state) {
        if (frame == kFramesPerMoment) {
            if (!moment.build()) {
                state.SkipWithError("the moment could not be built");
                break;
            }
            frame = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        moment.frame();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++frame;
        enemies += moment.enemiesOnScreen();
        bosses += moment.bossesOnScreen();
        bombs += moment.bombsOnScreen();
        blasts += moment.blastsOnScreen();
        stars += moment.starsOnScreen();
        labels += moment.labelsOnScreen();
    }
    using benchmark::Counter;
    state.counters["enemies"] = Counter(enemies, Counter::kAvgIterations);
    state.counters["boss_flag"] = Counter(bosses, Counter::kAvgIterations);
    state.counters["bombs"] = Counter(bombs, Counter::kAvgIterations);
    state.counters["blasts"] = Counter(blasts, Counter::kAvgIterations);
    state.counters["stars"] = Counter(stars, Counter::kAvgIterations);
    state.counters["labels"] = Counter(labels, Counter::kAvgIterations);
}
BENCHMARK(BM_BattleFrameWorstMoment)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Drawing one busy battle frame with the software renderer into a 640 × 1280 surface.
void BM_BattleRenderOffscreen(benchmark::State& state) {
    BusyBattle battle(16);
    std::string reason;
    auto renderer = engine::SdlRenderer::createOffscreen(640, 1280, &reason);
    if (!battle.ok() || !renderer) {
        state.SkipWithError(battle.ok() ? reason.c_str() : "the battle could not be built");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // The picture changes as the battle goes on: a new throw every 15 drawn frames.
        if (++frame % 15 == 0) {
            state.PauseTiming();
            battle.refill();
            battle.throwAtLowest();
            battle.frames(15);
            state.ResumeTiming();
        }
        renderer->renderFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BattleRenderOffscreen)->Unit(benchmark::kMillisecond);

// The renderer against bare SDL. Whenever the battle's picture changes (every 15 frames) one
// untimed frame catches the renderer's SDL draws (DrawRecorder); every iteration then draws the
// frame three ways into the same surface, in turn: through SdlRenderer (the reported time), as
// the same sprites drawn with one plain SDL call each (`plain_sdl_ms`; `ratio` is the renderer's
// time over it, the yardstick), and as the caught calls replayed as they are (`replay_sdl_ms`;
// `replay_ratio` is the renderer over its own calls, so 1 plus what the tree walk and vertex
// building add). `draws` are the renderer's SDL calls per frame, `sprites` the plain calls and
// `geometry` what the plain program still draws as geometry.
void BM_BattleRenderVsBareSdl(benchmark::State& state) {
    BusyBattle battle(16);
    std::string reason;
    auto renderer = engine::SdlRenderer::createOffscreen(640, 1280, &reason);
    if (!battle.ok() || !renderer) {
        state.SkipWithError(battle.ok() ? reason.c_str() : "the battle could not be built");
        return;
    }
    auto record = [&] {
        // Also uploads new pictures, so that uploads stay out of every timing. The renderer's own
        // fills go through SDL here, so that the plain program and the replay draw them too.
        renderer->setOwnBlendFills(false);
        DrawRecorder::start();
        renderer->renderFrame();
        DrawRecorder::stop();
        renderer->setOwnBlendFills(true);
    };
    record();
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto&& draw) {
        const auto start = Clock::now();
        draw();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double engineSeconds = 0;
    double plainSeconds = 0;
    double replaySeconds = 0;
    double draws = 0;
    double sprites = 0;
    double geometry = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 15 == 0) {
            battle.refill();
            battle.throwAtLowest();
            battle.frames(15);
            record();
        }
        // The three take turns at going first, so that none always finds the caches warmed by
        // another.
        double engine = 0;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((frame + turn) % 3) {
                case 0:
                    engine = timed([&] { renderer->renderFrame(); });
                    break;
                case 1:
                    plainSeconds += timed([] { DrawRecorder::replayPlain(); });
                    break;
                default:
                    replaySeconds += timed([] { DrawRecorder::replay(); });
                    break;
            }
        }
        engineSeconds += engine;
        state.SetIterationTime(engine);
        draws += static_cast<double>(DrawRecorder::draws().size());
        for (const DrawRecorder::Sprite& sprite : DrawRecorder::sprites()) {
            (sprite.geometry ? geometry : sprites) += 1;
        }
    }
    using benchmark::Counter;
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_sdl_ms"] = Counter(n > 0 ? plainSeconds / n * 1e3 : 0);
    state.counters["ratio"] = Counter(plainSeconds > 0 ? engineSeconds / plainSeconds : 0);
    state.counters["replay_sdl_ms"] = Counter(n > 0 ? replaySeconds / n * 1e3 : 0);
    state.counters["replay_ratio"] = Counter(replaySeconds > 0 ? engineSeconds / replaySeconds : 0);
    state.counters["draws"] = Counter(draws, Counter::kAvgIterations);
    state.counters["sprites"] = Counter(sprites, Counter::kAvgIterations);
    state.counters["geometry"] = Counter(geometry, Counter::kAvgIterations);
}
BENCHMARK(BM_BattleRenderVsBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
