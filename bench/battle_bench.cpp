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

// The renderer against bare SDL: each iteration draws a busy battle frame through SdlRenderer
// (the reported time) while catching its SDL draws, then replays exactly those draws with bare
// SDL calls into the same surface; `bare_sdl_ms` is the replay's time and `ratio` the renderer's
// over it, pair by pair.
void BM_BattleRenderVsBareSdl(benchmark::State& state) {
    BusyBattle battle(16);
    std::string reason;
    auto renderer = engine::SdlRenderer::createOffscreen(640, 1280, &reason);
    if (!battle.ok() || !renderer) {
        state.SkipWithError(battle.ok() ? reason.c_str() : "the battle could not be built");
        return;
    }
    renderer->renderFrame();  // textures uploaded before anything is timed
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0;
    double bareSeconds = 0;
    double draws = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 15 == 0) {
            battle.refill();
            battle.throwAtLowest();
            battle.frames(15);
            renderer->renderFrame();  // uploads of new pictures stay out of both timings
        }
        // The last frame's list is replayed before or after this frame's draw, alternately, so
        // that neither side always finds the caches warmed by the other.
        const bool bareFirst = frame % 2 == 0 && !DrawRecorder::draws().empty();
        auto bare = [&] {
            const auto start = Clock::now();
            DrawRecorder::replay();
            bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        };
        if (bareFirst) {
            bare();
        }
        DrawRecorder::start();
        const auto start = Clock::now();
        renderer->renderFrame();
        const double engine = std::chrono::duration<double>(Clock::now() - start).count();
        DrawRecorder::stop();
        if (!bareFirst) {
            bare();
        }
        engineSeconds += engine;
        draws += static_cast<double>(DrawRecorder::draws().size());
        state.SetIterationTime(engine);
    }
    using benchmark::Counter;
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_sdl_ms"] = Counter(n > 0 ? bareSeconds / n * 1e3 : 0);
    state.counters["ratio"] = Counter(bareSeconds > 0 ? engineSeconds / bareSeconds : 0);
    state.counters["draws"] = Counter(draws, Counter::kAvgIterations);
}
BENCHMARK(BM_BattleRenderVsBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
