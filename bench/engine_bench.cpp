// The engine's own costs on a phone-sized budget: one frame step of a busy scene graph, and the
// settings store's reads and durable flushes.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "sqlite3.h"

namespace {

engine::Director* director() {
    return engine::Director::instance();
}

// A scene of `count` sprites spread over a few layers, each running a looping move-and-scale and
// every fourth one a 0.1 s timer, as the battle's enemies, blasts and labels do.
void buildBusyScene(int count) {
    auto scene = engine::Scene::create();
    engine::Layer* layers[4] = {};
    for (auto& layer : layers) {
        auto made = engine::Layer::create();
        layer = made.get();
        scene->addChild(made.get());
    }
    for (int i = 0; i < count; ++i) {
        auto sprite = engine::Sprite::create();
        sprite->setContentSize({64, 64});
        sprite->setPosition(static_cast<float>(i % 10) * 64, static_cast<float>(i / 10 % 20) * 64);
        auto there = engine::Spawn::create(
            {engine::MoveBy::create(0.7f, {30, -40}), engine::ScaleTo::create(0.7f, 1.3f)});
        auto back = engine::Spawn::create(
            {engine::MoveBy::create(0.7f, {-30, 40}), engine::ScaleTo::create(0.7f, 1.0f)});
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create({there, back})));
        sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90)));
        if (i % 4 == 0) {
            engine::Sprite* self = sprite.get();  // the timer belongs to the sprite and dies with it
            sprite->schedule(
                "blink", [self](float) { self->setVisible(!self->isVisible()); }, 0.1f);
        }
        layers[i % 4]->addChild(sprite.get(), i % 3, i);
    }
    director()->runWithScene(scene);
}

void BM_EngineFrameBusyScene(benchmark::State& state) {
    engine::HeadlessPlatform platform;
    buildBusyScene(static_cast<int>(state.range(0)));
    platform.loop().advanceFrames(1);  // lets the scene start running
    for (auto _ : state) {
        director()->stepFrame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["sprites"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_EngineFrameBusyScene)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A store file in a fresh folder under the system's temporary directory, removed again at the end.
class TempStore {
public:
    TempStore() {
        std::error_code ignored;
        folder_ =
            std::filesystem::temp_directory_path(ignored) / ("zelvoria-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_, ignored);
        store_ = engine::SqliteStore::open((folder_ / "settings.sqlite").string());
    }
    ~TempStore() {
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    engine::SqliteStore& store() { return *store_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::SqliteStore> store_;
};

// What the end of a battle writes before its flush: item counts, souls, quest flags, high score.
void writeBattleGroup(engine::SettingsStore& store, int round) {
    static const char* const kCounts[] = {"bombGoldKey",   "bombBigKey", "bombSweepKey", "bombRemoteKey",
                                          "bombEnergyKey", "soulKey",    "highscore",    "playCount_01"};
    for (const char* key : kCounts) {
        store.setInt(key, round);
    }
    char key[32];
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(key, sizeof key, "quest_illust_%02d", i);
        store.setBool(key, (round + i) % 2 == 0);
    }
}

void BM_StoreFlushBattleGroup(benchmark::State& state) {
    TempStore temp;
    int round = 0;
    for (auto _ : state) {
        writeBattleGroup(temp.store(), ++round);
        if (!temp.store().flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreFlushBattleGroup)->Unit(benchmark::kMicrosecond);

// The yardstick for BM_StoreFlushBattleGroup: bare sqlite3 with the store's journal settings
// (rollback journal, synchronous=FULL) and table, the same 20 rows upserted through one prepared
// statement inside BEGIN ... COMMIT.
class BareSqlite {
public:
    BareSqlite() {
        std::error_code ignored;
        folder_ = std::filesystem::temp_directory_path(ignored) /
                  ("zelvoria-bench-bare-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_, ignored);
        ready_ =
            sqlite3_open((folder_ / "bare.sqlite").string().c_str(), &db_) == SQLITE_OK &&
            exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;") &&
            exec(
                "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value); "
                "PRAGMA user_version=1;") &&
            sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)", -1,
                               &upsert_, nullptr) == SQLITE_OK;
    }
    ~BareSqlite() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    bool ready() const { return ready_; }

    // The battle group of `round` in one transaction; false when any step failed.
    bool writeBattleGroup(int round) {
        static const char* const kCounts[] = {"bombGoldKey",   "bombBigKey", "bombSweepKey", "bombRemoteKey",
                                              "bombEnergyKey", "soulKey",    "highscore",    "playCount_01"};
        bool ok = exec("BEGIN");
        for (const char* key : kCounts) {
            ok = put(key, "int", round) && ok;
        }
        char key[32];
        for (int i = 1; i <= 12; ++i) {
            std::snprintf(key, sizeof key, "quest_illust_%02d", i);
            ok = put(key, "bool", (round + i) % 2 == 0 ? 1 : 0) && ok;
        }
        return exec("COMMIT") && ok;
    }

private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool put(const char* key, const char* type, int value) {
        sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
        sqlite3_bind_int64(upsert_, 3, value);
        const bool done = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        return done;
    }

    std::filesystem::path folder_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool ready_ = false;
};

void BM_BareSqliteFlushBattleGroup(benchmark::State& state) {
    BareSqlite bare;
    int round = 0;
    for (auto _ : state) {
        if (!bare.ready() || !bare.writeBattleGroup(++round)) {
            state.SkipWithError("bare sqlite3 failed");
            break;
        }
    }
}
BENCHMARK(BM_BareSqliteFlushBattleGroup)->Unit(benchmark::kMicrosecond);

// The store's flush and the bare transaction in turn, so that the disk's drift hits both alike;
// the reported time is the store's, `ratio` is store over bare in wall time and `cpu_ratio` in
// this thread's processor time (the part the store's code can change; the rest is fsync).
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_StoreFlushVsBareSqlite(benchmark::State& state) {
    TempStore temp;
    BareSqlite bare;
    using Clock = std::chrono::steady_clock;
    double storeWall = 0, bareWall = 0, storeCpu = 0, bareCpu = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const auto start = Clock::now();
        const double cpuStart = threadSeconds();
        writeBattleGroup(temp.store(), round);
        const bool stored = temp.store().flush();
        const double cpuMiddle = threadSeconds();
        const auto middle = Clock::now();
        const bool wrote = bare.ready() && bare.writeBattleGroup(round);
        const double cpuEnd = threadSeconds();
        const auto end = Clock::now();
        if (!stored || !wrote) {
            state.SkipWithError("a flush failed");
            break;
        }
        const double wall = std::chrono::duration<double>(middle - start).count();
        storeWall += wall;
        bareWall += std::chrono::duration<double>(end - middle).count();
        storeCpu += cpuMiddle - cpuStart;
        bareCpu += cpuEnd - cpuMiddle;
        state.SetIterationTime(wall);
    }
    state.counters["ratio"] = bareWall > 0 ? storeWall / bareWall : 0;
    state.counters["cpu_ratio"] = bareCpu > 0 ? storeCpu / bareCpu : 0;
}
BENCHMARK(BM_StoreFlushVsBareSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StoreFlushOneKey(benchmark::State& state) {
    TempStore temp;
    int round = 0;
    for (auto _ : state) {
        temp.store().setInt("soulKey", ++round);
        if (!temp.store().flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreFlushOneKey)->Unit(benchmark::kMicrosecond);

// Reads of flushed values, as every screen does when it is built.
void BM_StoreReadFlushed(benchmark::State& state) {
    TempStore temp;
    writeBattleGroup(temp.store(), 7);
    temp.store().setString("saveDay", "20260101");
    temp.store().flush();
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.store().getInt("soulKey", 0));
        benchmark::DoNotOptimize(temp.store().getBool("quest_illust_05", false));
        benchmark::DoNotOptimize(temp.store().getString("saveDay", ""));
        benchmark::DoNotOptimize(temp.store().getInt("absentKey", 3));
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_StoreReadFlushed);

}  // namespace

BENCHMARK_MAIN();
