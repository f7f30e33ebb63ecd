// The game in a page. The page's loader (zelvoria-page.js) fetches the pack into the module's
// files, decodes its pictures and its font, then calls zelvoria_start with the frame size; from
// then on it calls zelvoria_frame from every requestAnimationFrame and hands over the finger,
// the back key and the page's visibility. Nothing here waits: a frame returns to the browser.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BattleRecorder.h"
#include "FrameClock.h"
#include "FramePacer.h"
#include "PageProbe.h"
#include "SessionRecorder.h"
#include "WebHostServices.h"
#include "WindowLifecycle.h"
#include "app/AppLifecycle.h"
#include "app/HostServices.h"
#include "app/InAppBillingManager.h"
#include "app/ServerClock.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/web/BrowserStore.h"
#include "engine/backend/web/CanvasFontRasterizer.h"
#include "engine/backend/web/CanvasImageDecoder.h"
#include "engine/backend/web/PageMessageBox.h"
#include "engine/backend/web/WebAudioEngine.h"
#include "engine/backend/web/WebGlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/SystemClock.h"
#include "engine/core/TouchDispatcher.h"

EM_JS(void, zelvoria_page_notice, (const char* text), { Module.zelvoria.notice(UTF8ToString(text)); });

namespace {

// The game's rules are written for frames of exactly this length, whatever the display does.
constexpr double kFrameSeconds = 1.0 / 60;
// A frame never runs more steps than this to catch up; the pacer gives the schedule up before.
constexpr int kMostStepsPerFrame = 6;

// Everything the page's game holds; made by zelvoria_start, kept until the page goes.
struct Game {
    std::unique_ptr<engine::WebGlRenderer> renderer;
    engine::CanvasImageDecoder images;
    engine::CanvasFontRasterizer fonts;
    engine::WebAudioEngine audio;
    engine::SystemClock wallClock;
    // The game's clock is the runner's, which moves with the frames, as on the desktop: every
    // battle is recorded (BattleRecorder) and its replay, sent with its score, must see the clock
    // the battle saw; each battle sets it to the wall clock again as it starts.
    std::unique_ptr<FrameClock> clock;
    std::unique_ptr<BattleRecorder> battles;
    std::unique_ptr<WindowLifecycle> lifecycle;
    std::unique_ptr<engine::BrowserStore> store;
    std::unique_ptr<WebHostServices> services;
    FramePacer pacer{std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double>(kFrameSeconds))};
    FramePacer::Clock::time_point due{};
    bool started = false;
    double hiddenSinceMs = -1;  // performance.now() when the page was hidden; -1 while shown
    bool fingerDown = false;
    bool storeWarned = false;
    int frameWide = 0;
    int frameHigh = 0;
    double lastStepMs = 0;  // the last frame's steps, milliseconds (the page's bench reads it)
};

Game* game = nullptr;

FramePacer::Clock::time_point pageTime(double milliseconds) {
    return FramePacer::Clock::time_point(std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double, std::milli>(milliseconds)));
}

// Said once a session: the browser keeps nothing of this page (a private window, blocked site
// data, a full quota), so the game plays on but its progress ends with the tab.
void warnStoreOnce() {
    if (!game->storeWarned) {
        game->storeWarned = true;
        zelvoria_page_notice(
            "このブラウザでは進行状況を保存できません。ゲームは遊べますが、タブを閉じると記録は消えます。");
    }
}

void flushStore() {
    if (game && game->started && !engine::Director::instance()->store().flush()) {
        warnStoreOnce();
    }
}

// One frame of 1/60 s has passed, stepped or spent in the background: the clock and the
// battle's recording move on with it.
void passFrame() {
    game->clock->framePassed();
    game->battles->input()->framePassed();
    game->battles->poll(game->clock.get(), game->wallClock, nullptr);
}

}  // namespace

extern "C" {

// Starts the game on a frame of `wide` x `high` pixels, drawn into the canvas `#game`. `serverUrl`
// is the game server's base URL (the page's own origin), empty for none. 0 when the game runs;
// 1 without WebGL (the page says so instead of showing a blank canvas).
EMSCRIPTEN_KEEPALIVE int zelvoria_start(int wide, int high, const char* serverUrl) {
    if (game) {
        return 0;
    }
    std::string error;
    auto renderer = engine::WebGlRenderer::create("#game", &error);
    if (!renderer) {
        return 1;
    }
    game = new Game;
    game->renderer = std::move(renderer);
    game->frameWide = wide;
    game->frameHigh = high;
    engine::Director* director = engine::Director::instance();
    director->textureCache().setMaxTextureSize(game->renderer->maxTextureSize());
    director->fileSystem().setAssetRoot("/pack");
    director->setMessageBoxHandler(
        [](const std::string& text, const std::string& title) { engine::PageMessageBox::show(text, title); });
    director->setImageDecoder(&game->images);
    director->setFontRasterizer(&game->fonts);
    game->store = std::make_unique<engine::BrowserStore>("zelvoria.settings");
    director->setStore(game->store.get());
    director->setAudio(&game->audio);
    game->clock = std::make_unique<FrameClock>(game->wallClock.now());
    director->setClock(game->clock->wallClock());
    game->battles = std::make_unique<BattleRecorder>(wide, high);
    game->lifecycle = std::make_unique<WindowLifecycle>(game->battles->input());
    setServerBaseUrl(serverUrl ? serverUrl : "");
    game->services = std::make_unique<WebHostServices>(game->battles.get());
    setHostServices(game->services.get());
    if (!game->store->kept()) {
        warnStoreOnce();
    } else if (!game->store->readCleanly()) {
        zelvoria_page_notice("保存されていた進行状況を読めませんでした。新しく始めます。");
    }
    rendererNativeInit(wide, high);
    // A scene asked for is the one running before the first frame, as in the runner.
    if (director->nextScene()) {
        director->stepFrame(0);
    }
    game->battles->poll(game->clock.get(), game->wallClock, nullptr);
    game->started = true;
    return 0;
}

// One animation frame of the browser at `nowMs` (performance.now()) with the canvas at
// `canvasWide` x `canvasHigh` pixels. Steps the game by whole 1/60 s frames as they fall due
// (a few at once to catch up; after a longer stall the schedule starts again from now) and draws
// when it stepped. At most `mostSteps` steps (the page's tests hold the game at a given frame).
// Returns the steps it ran.
EMSCRIPTEN_KEEPALIVE int zelvoria_frame(double nowMs, int canvasWide, int canvasHigh, int mostSteps) {
    if (!game || !game->started) {
        return 0;
    }
    engine::Director* director = engine::Director::instance();
    const FramePacer::Clock::time_point now = pageTime(nowMs);
    if (!director->isAnimating() || game->lifecycle->inBackground()) {
        game->pacer.restart(now);
        game->due = now;
        return 0;
    }
    if (game->due == FramePacer::Clock::time_point{}) {
        game->pacer.restart(now);
        game->due = now;
    }
    int steps = 0;
    const auto stepStart = std::chrono::steady_clock::now();
    // Half a millisecond of slack: the browser's frame times jitter around the 1/60 s they aim at.
    const int limit = std::min(kMostStepsPerFrame, mostSteps);
    if (limit <= 0) {
        game->pacer.restart(now);
        game->due = now;
        return 0;
    }
    while (now + std::chrono::microseconds(500) >= game->due && steps < limit) {
        game->services->deliverPendingPurchases();
        director->stepFrame(static_cast<float>(kFrameSeconds));
        passFrame();
        ++steps;
        game->due = game->pacer.frameShown(now);
        if (director->isEnded()) {
            break;
        }
    }
    game->lastStepMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count();
    if (steps > 0) {
        game->renderer->renderFrame(canvasWide, canvasHigh);
        // Pictures decoded ahead are uploaded in what is left of the frame.
        auto& textures = director->textureCache();
        const auto prepareStart = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - prepareStart < std::chrono::milliseconds(3) &&
               textures.prepareDecoded(*game->renderer)) {
        }
    }
    return steps;
}

// The milliseconds the last frame's game steps took (the bench's figure).
EMSCRIPTEN_KEEPALIVE double zelvoria_last_step_ms() {
    return game ? game->lastStepMs : 0;
}

// The single finger: `phase` 0 down, 1 moved, 2 up, 3 cancelled; (x, y) in canvas pixels, y down.
// A finger that starts on the bars beside the game is not the game's.
EMSCRIPTEN_KEEPALIVE void zelvoria_touch(int phase, float x, float y, int canvasWide, int canvasHigh) {
    if (!game || !game->started || game->lifecycle->inBackground()) {
        return;
    }
    SessionRecorder* recording = game->battles->input();
    const float w = static_cast<float>(canvasWide);
    const float h = static_cast<float>(canvasHigh);
    const float fw = static_cast<float>(game->frameWide);
    const float fh = static_cast<float>(game->frameHigh);
    const float scale = std::min(w / fw, h / fh);
    const float left = (w - fw * scale) / 2;
    const float top = (h - fh * scale) / 2;
    const float px = (x - left) / scale;
    const float py = fh - (y - top) / scale;
    engine::TouchDispatcher& touches = engine::Director::instance()->touchDispatcher();
    if (phase == 0) {
        if (game->fingerDown || px < 0 || py < 0 || px > fw || py > fh) {
            return;
        }
        game->fingerDown = true;
        recording->touch("down", px, py);
        touches.touchesBegan(px, py);
    } else if (!game->fingerDown) {
        return;
    } else if (phase == 1) {
        recording->touch("move", px, py);
        touches.touchesMoved(px, py);
    } else if (phase == 2) {
        game->fingerDown = false;
        recording->touch("up", px, py);
        touches.touchesEnded(px, py);
    } else {
        // A cancelled touch is known to the runner as its end where it began to leave, as on the
        // desktop.
        game->fingerDown = false;
        recording->touch("up", 0, 0);
        touches.touchesCancelled(px, py);
    }
}

// Escape or the browser's back: the Android back key.
EMSCRIPTEN_KEEPALIVE void zelvoria_back_key() {
    if (game && game->started && !game->lifecycle->inBackground()) {
        game->battles->input()->command("key back");
        engine::Director::instance()->keypadDispatcher().dispatchBack();
    }
}

// The page was hidden (1) or shown again (0) at `nowMs`: the game's background and foreground,
// once each. Going to the background saves the game, so a tab closed while hidden loses nothing
// earned; the frames that pass meanwhile are counted on return, as the desktop counts them.
EMSCRIPTEN_KEEPALIVE void zelvoria_visibility(int hidden, double nowMs) {
    if (!game || !game->started) {
        return;
    }
    if (hidden && !game->lifecycle->inBackground()) {
        if (game->fingerDown) {
            game->fingerDown = false;
            game->battles->input()->touch("up", 0, 0);
            engine::Director::instance()->touchDispatcher().touchesCancelled(0, 0);
        }
        game->lifecycle->background();
        game->hiddenSinceMs = nowMs;
        flushStore();
    } else if (!hidden && game->lifecycle->inBackground()) {
        const auto away = static_cast<int64_t>((nowMs - game->hiddenSinceMs) / 1000 * 60);
        for (int64_t frame = 0; frame < away; ++frame) {
            passFrame();
        }
        game->hiddenSinceMs = -1;
        game->lifecycle->foreground();
    }
}

// The probe's answer (PageProbe): `what` is "layer", "placed FIELD" or "setting KEY". Valid until the next
// call.
EMSCRIPTEN_KEEPALIVE const char* zelvoria_probe(const char* what) {
    static std::string answer;
    const std::string asked = what ? what : "";
    if (!game || !game->started) {
        answer = "{\"layer\":null}";
    } else if (asked.rfind("placed ", 0) == 0) {
        answer = PageProbe::placed(asked.substr(7));
    } else if (asked.rfind("setting ", 0) == 0) {
        answer = PageProbe::setting(asked.substr(8));
    } else {
        answer = PageProbe::layer();
    }
    return answer.c_str();
}

// The page is going away (pagehide): what is written is made durable.
EMSCRIPTEN_KEEPALIVE void zelvoria_page_closing() {
    flushStore();
}

}  // extern "C"

int main() {
    // The loader calls zelvoria_start once the pack has arrived; main only keeps the module alive.
    return 0;
}
