// A whole autoplayed battle timed frame by frame: prints the distribution of one frame step
// (Director::stepFrame through the headless loop), the slowest frames with the stage they fell
// in, what the texture cache holds and the process's resident memory. Run several battles in a
// row to see memory growth. Not a Google Benchmark: a battle is one long, unrepeatable sequence
// whose worst frames matter, not its mean.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CurlLibrary.h"
#include "app/HostServices.h"
#include "battle/GameScene.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"

namespace {

// Installed through setHostServices in main, so whatever the battle asks of its host ends here
// with no effect.
class NoHost : public HostServices {
public:
    void call(const std::string&, const std::vector<Arg>&) override {}
};

engine::Director* director() {
    return engine::Director::instance();
}

// Resident memory now and at its peak, in kB, from /proc/self/status.
long statusKb(const char* key) {
    // The key includes its colon, as in "VmRSS:", because it is matched as a prefix of the line.
    // The result is -1 when no line starts with it or the file can't be read.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0) {
            // Steps over the key and the one separator after it; atol then skips padding and stops
            // at the unit, so "VmRSS:   51234 kB" gives 51234.
            return std::atol(line.c_str() + keyLength + 1);
        }
    }
    return -1;
}

// One timed step: its cost, its zero-based number within the battle, and the stage read after the
// step, or -1 while the battle layer has not been found.
struct Frame {
    double micros;
    int index;
    int stage;
};

// The runner's autoplayer: a throw at the lowest visible enemy.
void throwAtLowest(GameScene* layer) {
    if (!layer->enemyLayer || !layer->girl) {
        return;
    }
    const engine::Node* lowest = nullptr;
    engine::Vec2 target;
    for (const engine::Node* enemy : layer->enemyLayer->children()) {
        // Hidden enemies and children of any other class are passed over, so they never become the
        // target.
        if (!enemy->isVisible() || std::strcmp(enemy->className(), "EnemySprite") != 0) {
            continue;
        }
        // Enemy positions are relative to enemyLayer; world space is what the touch below is
        // given. The strict comparison keeps the earlier child when two are equally low.
        engine::Vec2 at = layer->enemyLayer->convertToWorldSpace(enemy->position());
        if (!lowest || at.y < target.y) {
            lowest = enemy;
            target = at;
        }
    }
    if (!lowest) {
        return;
    }
    // The throw is a touch that begins on the heroine and ends on the enemy, with no move between,
    // sent through the dispatcher rather than by calling the layer.
    engine::Vec2 from = layer->convertToWorldSpace(layer->girl->position());
    director()->touchDispatcher().touchesBegan(from.x, from.y);
    director()->touchDispatcher().touchesEnded(target.x, target.y);
}

// Nearest-rank percentile: needs ascending input and p from 0 to 1. For 21600 samples and p =
// 0.99, 0.99 * 21599 + 0.5 is 21383.51, so element 21383 is returned without interpolation.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    std::size_t at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// Returns 2 so that main can hand it straight back as the exit status.
int usage() {
    std::fprintf(
        stderr,
        "usage: battle_frames [--seconds S] [--battles N] [--chara C] [--runner] [--draw N] [--idle]\n"
        "  --seconds S  seconds of autoplay per battle (default 360)\n"
        "  --battles N  battles in a row in one process (default 1)\n"
        "  --chara C    heroine 0 or 1 (default 0)\n"
        "  --runner     decode pictures at first draw, as zelvoria-sim does (default: as the\n"
        "               desktop does, decoding when a picture is loaded)\n"
        "  --draw N     draw every Nth frame with SDL's software renderer (640 x 1280),\n"
        "               as a host with a window does; not timed as frame steps\n"
        "  --idle       nobody throws: the robots take the treasures and the battle ends\n"
        "               in the continue offer, whose frames are timed too\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 360;
    int battles = 1;
    int chara = 0;
    bool runner = false;
    int drawEvery = 0;
    bool idle = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that takes a value matches only when another argument follows, so a trailing
        // "--seconds" falls through to the usage text.
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--battles" && i + 1 < argc) {
            // Text that is not a number reads as 0, which the clamp raises to one battle.
            battles = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--chara" && i + 1 < argc) {
            chara = std::atoi(argv[++i]);
        } else if (arg == "--draw" && i + 1 < argc) {
            drawEvery = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--runner") {
            runner = true;
        } else if (arg == "--idle") {
            idle = true;
        } else {
            return usage();
        }
    }

    // The desktop opens libcurl on a worker at its start; the battle's first request (the hearts'
    // clock as the battle ends) must not time the opening.
    CurlLibrary::get();
    NoHost host;
    auto platform = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
    engine::View::shared()->setFrameSize(640, 1280);
    engine::View::shared()->setDesignResolutionSize(640, 1280, engine::ResolutionPolicy::NoBorder);
    director()->setContentScaleFactor(1);
    auto sdl = engine::installSdlServices();
    // Has to be set before the first scene is built, since building is when load-time decoding
    // would happen.
    director()->textureCache().setDecodeOnFirstDraw(runner);
    setHostServices(&host);
    std::unique_ptr<engine::SdlRenderer> renderer;
    // The renderer exists only when drawEvery is above 0, which also keeps the modulo in the frame
    // loop from dividing by zero.
    if (drawEvery > 0) {
        std::string reason;
        renderer = engine::SdlRenderer::createOffscreen(640, 1280, &reason);
        if (!renderer) {
            std::fprintf(stderr, "battle_frames: no offscreen renderer: %s\n", reason.c_str());
            return 1;
        }
    }
    using Clock = std::chrono::steady_clock;

    std::printf("battle_frames: %d battle(s) of %.0f s, heroine %d, %s decoding\n", battles, seconds, chara,
                runner ? "first-draw" : "load-time");
    long firstRss = 0;
    for (int battle = 0; battle < battles; ++battle) {
        const auto buildStart = Clock::now();
        auto scene = GameScene::sceneWithParam(chara, 9);
        // Only the first battle starts the director; later ones replace whatever scene the
        // previous battle left running.
        if (battle == 0) {
            director()->runWithScene(scene);
        } else {
            director()->replaceScene(scene);
        }
        const double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count();
        std::vector<Frame> frames;
        // Steps are counted at 60 a second, so the default 360 s allows up to 21600 frames.
        const int total = static_cast<int>(seconds * 60);
        frames.reserve(static_cast<std::size_t>(total));
        GameScene* layer = nullptr;
        for (int frame = 0; frame < total; ++frame) {
            // Looked up until found, because the scene may have no children yet; the pointer is
            // borrowed from the scene.
            if (!layer && !scene->children().empty()) {
                layer = dynamic_cast<GameScene*>(scene->children()[0]);
            }
            // Four throws a second at 60 frames. The touches are delivered before the clock
            // starts, so their handling is not part of the frame step.
            if (layer && !idle && frame % 15 == 0) {
                throwAtLowest(layer);
            }
            const auto start = Clock::now();
            platform->loop().advanceFrames(1);
            const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            frames.push_back({micros, frame, layer ? layer->stage : -1});
            if (renderer && frame % drawEvery == 0) {
                renderer->renderFrame();
            }
            // A paced host idles most of every 16.7 ms frame; workers decoding ahead of the
            // battle finish in that time, so here they are waited for outside the timed step.
            while (director()->textureCache().decodingInBackground() != 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // Checked after the frame is recorded, so the step that left the battle is still
            // counted.
            if (director()->runningScene() != scene.get()) {
                break;  // the battle ended and moved on
            }
        }
        const double battleMs = std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count();
        std::vector<double> sorted;
        for (const Frame& f : frames) {
            sorted.push_back(f.micros);
        }
        std::sort(sorted.begin(), sorted.end());
        // A separate copy ordered by cost, because the plain numbers in sorted have lost their
        // frame and stage.
        std::vector<Frame> slowest = frames;
        std::sort(slowest.begin(), slowest.end(),
                  [](const Frame& a, const Frame& b) { return a.micros > b.micros; });
        // The minimum keeps a battle of fewer than five frames from being padded with empty
        // entries.
        slowest.resize(std::min<std::size_t>(slowest.size(), 5));
        const long rss = statusKb("VmRSS:");
        if (battle == 0) {
            firstRss = rss;
        }
        auto& textures = director()->textureCache();
        // Speed is game time over wall time: 21600 frames are 360000 ms, so 12000 ms of build and
        // play prints 30x. That wall time also includes drawing and waiting for decoders.
        std::printf(
            "battle %d: build %.2f ms, %zu frames (stage %d at the end); build and play %.1f ms, "
            "%.0fx real time\n",
            battle + 1, buildMs, frames.size(), layer ? layer->stage : -1, battleMs,
            static_cast<double>(frames.size()) / 60.0 * 1000.0 / battleMs);
        std::printf("  frame step us: median %.1f  p99 %.1f  p99.9 %.1f  max %.1f\n", percentile(sorted, 0.5),
                    percentile(sorted, 0.99), percentile(sorted, 0.999),
                    sorted.empty() ? 0.0 : sorted.back());
        std::printf("  slowest:");
        for (const Frame& f : slowest) {
            std::printf(" %.0f us (frame %d, stage %d);", f.micros, f.index, f.stage);
        }
        std::printf("\n  texture cache: %zu textures, %.1f MB of pixels; RSS %.1f MB, peak %.1f MB\n",
                    textures.count(), static_cast<double>(textures.pixelBytes()) / 1e6, rss / 1024.0,
                    statusKb("VmHWM:") / 1024.0);
        // Cleared before the scene is released, since the layer belongs to it.
        layer = nullptr;
        scene.reset();
    }
    if (battles > 1) {
        // The first battle is the baseline, so its one-time loading is left out; with 5 battles
        // the difference is divided by 4.
        std::printf("growth after battle 1: %.1f kB a battle\n",
                    static_cast<double>(statusKb("VmRSS:") - firstRss) / (battles - 1));
    }
    // The director is purged while the platform and SDL services still exist, and the host pointer
    // is withdrawn before the local object it refers to goes away.
    renderer.reset();
    director()->purgeForTests();
    setHostServices(nullptr);
    platform.reset();
    sdl.reset();
    return 0;
}
