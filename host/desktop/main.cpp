// `zelvoria`: the game in a desktop window. Starts the way the Android host does: the engine's
// services first, then the host services, then the renderer's native-init with the surface size.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AssetLocation.h"
#include "DesktopHostServices.h"
#include "DesktopOptions.h"
#include "FrameClock.h"
#include "FramePacer.h"
#include "FrameReport.h"
#include "GameServer.h"
#include "HostSettings.h"
#include "MessageBoxProcess.h"
#include "NodeJson.h"
#include "RendererChoice.h"
#include "ReplayPlayer.h"
#include "SdlDesktopUi.h"
#include "SessionRecorder.h"
#include "SimJson.h"
#include "TerminationSignal.h"
#include "app/AppLifecycle.h"
#include "app/CurlLibrary.h"
#include "app/HostServices.h"
#include "app/InAppBillingManager.h"
#include "app/SceneCatalog.h"
#include "app/ServerClock.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/FileSystem.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemClock.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/TransitionScene.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"

namespace {

// The game's rules are written for frames of exactly this length, whatever the display does.
constexpr float kFrameSeconds = 1.0f / 60;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Mouse positions come in window coordinates, y down; the game wants points, y up. The game's
// frame is letterboxed into the window, whatever its size and however many pixels a high-density
// display gives it, so the mapping is read again from the window's size at every event.
class PointerMapping {
public:
    PointerMapping(SDL_Window* window, engine::Size design) : window_(window), design_(design) {}
    engine::Letterbox box() const {
        int windowWide = 0;
        int windowHigh = 0;
        SDL_GetWindowSize(window_, &windowWide, &windowHigh);
        return engine::Letterbox::fit(static_cast<float>(windowWide), static_cast<float>(windowHigh),
                                      design_.width, design_.height);
    }
    // False when (x, y) falls on a bar beside the game's picture.
    bool inside(int x, int y) const { return box().contains(static_cast<float>(x), static_cast<float>(y)); }
    engine::Vec2 toPoints(int x, int y) const {
        engine::Vec2 p;
        box().toDesign(static_cast<float>(x), static_cast<float>(y), &p.x, &p.y);
        return p;
    }

private:
    SDL_Window* window_;  // not owned
    engine::Size design_;
};

// Background and foreground reach the game once each, however many window events say so.
class Lifecycle {
public:
    explicit Lifecycle(SessionRecorder* recorder) : recorder_(recorder) {}
    void background() {
        if (!inBackground_) {
            inBackground_ = true;
            if (recorder_) {
                recorder_->command("background");
            }
            appDidEnterBackground();
        }
    }
    void foreground() {
        if (inBackground_) {
            inBackground_ = false;
            if (recorder_) {
                recorder_->command("foreground");
            }
            appWillEnterForeground();
        }
    }
    bool inBackground() const { return inBackground_; }

private:
    SessionRecorder* recorder_;  // not owned; null when nothing is recorded
    bool inBackground_ = false;
};

struct Input {
    bool fingerDown = false;
    SessionRecorder* recorder = nullptr;    // not owned; null when nothing is recorded
    FrameReport* report = nullptr;          // not owned; null without --frame-report
    const int64_t* framesPassed = nullptr;  // not owned; the loop's frame count, read for the report
};

void toggleFullscreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void touch(const Input& input, const char* verb, engine::Vec2 p) {
    engine::TouchDispatcher& touches = engine::Director::instance()->touchDispatcher();
    if (input.recorder) {
        input.recorder->touch(verb, p.x, p.y);
    }
    if (input.report) {
        // A finger lifted in a battle is a throw: the report shows what the frames after it did.
        const int64_t frame = *input.framesPassed;
        input.report->event(frame, static_cast<double>(frame) * kFrameSeconds, std::string("touch ") + verb);
    }
    if (verb[0] == 'd') {
        touches.touchesBegan(p.x, p.y);
    } else if (verb[0] == 'm') {
        touches.touchesMoved(p.x, p.y);
    } else {
        touches.touchesEnded(p.x, p.y);
    }
}

// Returns false when the player closed the window.
bool handleEvent(const SDL_Event& event, SDL_Window* window, const PointerMapping& pointer, Input& input,
                 Lifecycle& lifecycle) {
    engine::Director* director = engine::Director::instance();
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !input.fingerDown && !lifecycle.inBackground() &&
                pointer.inside(event.button.x, event.button.y)) {
                input.fingerDown = true;
                touch(input, "down", pointer.toPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (input.fingerDown) {
                touch(input, "move", pointer.toPoints(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && input.fingerDown) {
                input.fingerDown = false;
                touch(input, "up", pointer.toPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
                toggleFullscreen(window);
            } else if (event.key.repeat == 0 && !lifecycle.inBackground()) {
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    if (input.recorder) {
                        input.recorder->command("key back");
                    }
                    director->keypadDispatcher().dispatchBack();
                } else if (event.key.keysym.sym == SDLK_F2) {
                    if (input.recorder) {
                        input.recorder->command("key menu");
                    }
                    director->keypadDispatcher().dispatchMenu();
                }
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (input.fingerDown) {
                        // A finger that leaves with the app is a cancelled touch, as on a phone;
                        // the runner knows it as the touch's end where it began to leave.
                        input.fingerDown = false;
                        if (input.recorder) {
                            input.recorder->touch("up", 0, 0);
                        }
                        director->touchDispatcher().touchesCancelled(0, 0);
                    }
                    lifecycle.background();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    lifecycle.foreground();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

// What the player can do while a script plays: pause, step, change the speed, go full screen,
// leave. Everything else, the mouse above all, is left alone so that the script alone drives the
// game.
struct ReplayControls {
    static constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};
    int speed = 2;  // index into kSpeeds
    bool paused = false;
    int stepsAsked = 0;
    double owed = 0;  // frames due at this speed, carried between display frames

    // Returns false when the player closed the window or pressed Escape.
    bool handle(const SDL_Event& event, SDL_Window* window) {
        if (event.type == SDL_QUIT) {
            return false;
        }
        if (event.type != SDL_KEYDOWN) {
            return true;
        }
        switch (event.key.keysym.sym) {
            case SDLK_ESCAPE:
                return false;
            case SDLK_F11:
                toggleFullscreen(window);
                break;
            case SDLK_SPACE:
                paused = !paused;
                break;
            case SDLK_RIGHT:
                paused = true;
                ++stepsAsked;
                break;
            case SDLK_PLUS:
            case SDLK_EQUALS:
            case SDLK_KP_PLUS:
                speed = std::min(speed + 1, static_cast<int>(std::size(kSpeeds)) - 1);
                break;
            case SDLK_MINUS:
            case SDLK_KP_MINUS:
                speed = std::max(speed - 1, 0);
                break;
            default:
                break;
        }
        return true;
    }
    // How many script frames this display frame plays.
    int framesNow() {
        if (paused) {
            const int steps = stepsAsked;
            stepsAsked = 0;
            return steps;
        }
        owed += kSpeeds[speed];
        const int frames = static_cast<int>(owed);
        owed -= frames;
        return frames;
    }
    std::string title(bool finished) const {
        char speedText[16];
        std::snprintf(speedText, sizeof speedText, "%g", kSpeeds[speed]);
        std::string text = std::string("Zelvoria: replay at ") + speedText + "x";
        if (finished) {
            return text + " (finished)";
        }
        return paused ? text + " (paused: Space plays, Right steps)" : text;
    }
};

// The running layer's own fields, as the runner's `state` prints them.
std::string runningLayerFields() {
    engine::Scene* scene = engine::Director::instance()->runningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        scene = transition->inScene();
    }
    if (!scene || scene->children().empty()) {
        return "{}";
    }
    return jsonLine(NodeJson::fields(*scene->children().front()));
}

// The running layer's class, and its stage when it has one ("GameScene stage 2"), for the frame
// report. Reads only the stage among the layer's fields.
class SceneLabel : public engine::FieldWriter {
public:
    std::string read() {
        engine::Scene* scene = engine::Director::instance()->runningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
            scene = transition->inScene();
        }
        if (!scene || scene->children().empty()) {
            return scene ? scene->className() : "none";
        }
        const engine::Node& layer = *scene->children().front();
        stage_ = -1;
        layer.dumpFields(*this);
        std::string label = layer.className();
        if (stage_ >= 0) {
            label += " stage " + std::to_string(stage_);
        }
        return label;
    }
    void field(const char* name, int value) override {
        if (std::strcmp(name, "stage") == 0) {
            stage_ = value;
        }
    }
    void field(const char*, bool) override {}
    void field(const char*, float) override {}
    void field(const char*, double) override {}
    void field(const char*, const std::string&) override {}

private:
    int stage_ = -1;
};

// How the window is drawn: --renderer, else settings.ini's `renderer`, else auto. SDL's own
// SDL_RENDER_DRIVER, set by whoever starts the game, beats all three.
engine::SdlRenderer::WindowDrawing windowDrawing(const DesktopOptions& options,
                                                 const HostSettings& settings) {
    using Drawing = engine::SdlRenderer::WindowDrawing;
    const std::string forced = environment("SDL_RENDER_DRIVER");
    if (!forced.empty()) {
        return forced == "software" ? Drawing::software : Drawing::accelerated;
    }
    RendererChoice choice = options.renderer;
    if (!options.rendererGiven) {
        const std::string configured = settings.value("renderer");
        if (!configured.empty() && !parseRendererChoice(configured, &choice)) {
            std::cerr << "zelvoria: settings.ini: renderer wants auto, gpu or software, not '" << configured
                      << "'; using auto\n";
            choice = RendererChoice::automatic;
        }
    }
    const bool gpuPossible =
        choice != RendererChoice::automatic || !devicesNameTheGpu() || gpuDeviceMayExist("/dev");
    return drawsInSoftware(choice, gpuPossible) ? Drawing::software : Drawing::accelerated;
}

// A temporary folder, removed with everything in it when it goes.
class ReplayFolder {
public:
    ReplayFolder() = default;
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    ~ReplayFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    bool create(std::string* error) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvoria-replay-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            *error = "cannot make a temporary folder";
            return false;
        }
        path_ = pattern;
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A scene asked for is the one running before the first frame, as in the runner, so that a
// recorded session and its replay start from the same frame.
void settleScene() {
    engine::Director* director = engine::Director::instance();
    if (director->nextScene()) {
        director->stepFrame(0);
    }
}

std::string startServer(const DesktopOptions& options, const HostSettings& settings,
                        std::unique_ptr<GameServer>* server) {
    if (!options.serverUrl.empty()) {
        return options.serverUrl;
    }
    const std::string configured = settings.value("server_url");
    if (!configured.empty()) {
        return configured;
    }
    GameServer::Options serverOptions;
    serverOptions.bind = "127.0.0.1";
    serverOptions.port = 0;
    serverOptions.db = options.dataDir + "/ranking.sqlite";
    auto embedded = std::make_unique<GameServer>(serverOptions);
    std::string error;
    if (!embedded->start(&error)) {
        std::cerr << "zelvoria: the embedded game server did not start (" << error
                  << "); the game will find no network\n";
        return {};
    }
    *server = std::move(embedded);
    return (*server)->baseUrl();
}

// The window's size: as asked, or by default 1:2 portrait, 900 high where the screen has room.
void fitDefaultSize(DesktopOptions* options) {
    if (options->sizeGiven) {
        return;
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) {
        return;
    }
    // Room for the window's title bar and borders.
    const int high = std::min(options->height, usable.h - 64);
    if (high >= 320) {
        options->height = high;
        options->width = high / 2;
    }
}

int play(DesktopOptions options) {
    std::string error;
    // A replay is played on the frame size it was recorded on.
    ReplayPlayer replay;
    const bool replaying = !options.replayFile.empty();
    if (replaying) {
        if (!ReplayPlayer::load(options.replayFile, &replay, &error)) {
            std::cerr << "zelvoria: --replay " << error << "\n";
            return 2;
        }
        if (replay.frameWide() > 0) {
            options.width = replay.frameWide();
            options.height = replay.frameHigh();
            options.sizeGiven = true;
        }
    }
    // The player's renderer setting holds for a replay too, which otherwise reads none of them.
    const engine::SdlRenderer::WindowDrawing drawing =
        windowDrawing(options, HostSettings::load(options.dataDir + "/settings.ini"));
    // A replay leaves the player's files alone: the scores it makes, the ranking board of its
    // embedded server and its analytics go to a folder of its own, removed at the end.
    ReplayFolder replayFolder;
    if (replaying) {
        if (!replayFolder.create(&error)) {
            std::cerr << "zelvoria: --replay: " << error << "\n";
            return 1;
        }
        options.dataDir = replayFolder.path();
    }
    fitDefaultSize(&options);
    SDL_Window* window =
        SDL_CreateWindow("Zelvoria", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "zelvoria: cannot open a window (" << SDL_GetError() << ")\n";
        return 1;
    }
    auto renderer = engine::SdlRenderer::createForWindow(window, drawing, &error);
    if (!renderer) {
        std::cerr << "zelvoria: " << error << "\n";
        SDL_DestroyWindow(window);
        return 1;
    }
    std::unique_ptr<FrameReport> report;
    if (!options.frameReportFile.empty()) {
        report = FrameReport::create(options.frameReportFile, 1000.0 * kFrameSeconds, &error);
        if (!report) {
            std::cerr << "zelvoria: --frame-report: " << error << "\n";
            renderer.reset();
            SDL_DestroyWindow(window);
            return 2;
        }
        report->event(0, 0, "renderer " + renderer->driverName());
    }
    SdlDesktopUi ui(options.screenshotAfter >= 0, window);
    engine::Director::instance()->textureCache().setMaxTextureSize(renderer->maxTextureSize());

    engine::Director* director = engine::Director::instance();
    director->fileSystem().setAssetRoot(options.assetDir);
    director->setMessageBoxHandler(
        [&ui](const std::string& text, const std::string& title) { ui.showMessage(title, text); });

    // The engine's services, as the Android host has them before the surface exists. A replay
    // plays on a store of its own: the script brings the saved state it needs, and the player's
    // own save is not touched.
    auto sdlServices = engine::installSdlServices();
    std::unique_ptr<engine::SqliteStore> fileStore;
    engine::MemoryStore replayStore;
    if (replaying) {
        director->setStore(&replayStore);
    } else {
        fileStore = engine::SqliteStore::open(options.dataDir + "/zelvoria.sqlite");
        director->setStore(fileStore.get());
    }
    auto audio = std::make_unique<engine::SdlAudioEngine>(
        [director](const std::string& name) { return director->fileSystem().fullPath(name); });
    director->setAudio(audio.get());
    // Recorded and replayed sessions keep the runner's clock, which moves with the frames.
    engine::SystemClock systemClock;
    std::unique_ptr<FrameClock> frameClock;
    if (replaying || !options.recordFile.empty()) {
        frameClock = std::make_unique<FrameClock>(systemClock.now());
        director->setClock(frameClock->wallClock());
    } else {
        director->setClock(&systemClock);
    }

    std::unique_ptr<SessionRecorder> recorder;
    if (!options.recordFile.empty()) {
        recorder = SessionRecorder::create(options.recordFile, &error);
        if (!recorder) {
            std::cerr << "zelvoria: --record: " << error << "\n";
            return 2;
        }
    }

    const HostSettings settings = HostSettings::load(options.dataDir + "/settings.ini");
    std::unique_ptr<GameServer> server;
    setServerBaseUrl(startServer(options, settings, &server));
    if (server && frameClock) {
        FrameClock* clock = frameClock.get();
        server->setClock([clock] { return clock->serverTime(); });
    } else if (frameClock && !options.recordFile.empty()) {
        std::cerr << "zelvoria: --record with another game server: the runner's replay will answer the "
                     "server's questions from its own clock\n";
    }

    SessionRecorder* recording = recorder.get();
    DesktopHostServices services(&ui, settings, options.dataDir,
                                 {[recording](const std::string& id) {
                                      if (recording) {
                                          recording->command("purchase ok " + SessionRecorder::quote(id));
                                      }
                                      InAppBillingManager::onSuccess(id);
                                  },
                                  [recording] {
                                      if (recording) {
                                          recording->command("purchase cancel");
                                      }
                                      InAppBillingManager::onCancel();
                                  }});
    setHostServices(&services);

    if (fileStore && !fileStore->openReport().ok) {
        // The player's progress could not be read; say what happened and play on a fresh store.
        ui.showMessage("Zelvoria", fileStore->openReport().message);
    }

    // The game lays itself out on the frame size it was started with; a resized window scales it.
    auto launch = [&options] {
        rendererNativeInit(options.width, options.height);
        settleScene();
    };
    if (recorder) {
        recorder->begin(options.width, options.height, frameClock->now(), director->store().entries(),
                        options.scene);
    }
    if (!replaying) {
        launch();
        if (!options.scene.empty()) {
            engine::RefPtr<engine::Scene> scene = SceneCatalog::create(options.scene, &error);
            if (scene) {
                director->replaceScene(scene);
                settleScene();
            } else {
                std::cerr << "zelvoria: --scene: " << error << "; starting with the splash\n";
            }
        }
    }

    // One frame of 1/60 s: stepped when the game runs, only counted (the clock moves on) while it
    // sits in the background.
    int64_t framesPassed = 0;
    auto passFrame = [&] {
        ++framesPassed;
        if (director->isAnimating()) {
            director->stepFrame(kFrameSeconds);
        }
        if (frameClock) {
            frameClock->framePassed();
        }
        if (recorder) {
            recorder->framePassed();
        }
    };

    const PointerMapping pointer(
        window, engine::Size{static_cast<float>(options.width), static_cast<float>(options.height)});
    Input input;
    input.recorder = recorder.get();
    input.report = report.get();
    input.framesPassed = &framesPassed;
    SceneLabel sceneLabel;
    std::string lastScene;
    Lifecycle lifecycle(recorder.get());
    ReplayControls controls;
    std::string shownTitle;
    bool replayReported = false;
    // The first request of a session (the title's day, the hearts' clock at a battle's end) would
    // otherwise open and set up libcurl and its thirty libraries, and the embedded server read
    // the time zone database, inside a frame: a worker does both while the first screens show; a
    // request made before it is done waits for it. Joined when this returns.
    std::jthread networkOpener([&server] {
        CurlLibrary::get();
        if (server) {
            server->prepareZone();
        }
    });
    FramePacer pacer(std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double>(kFrameSeconds)));
    pacer.restart(FramePacer::Clock::now());
    // The wall time the game went to the background, for the frames a recording counts meanwhile.
    FramePacer::Clock::time_point backgroundSince;
    int64_t backgroundFrames = -1;  // -1: not in the background
    bool running = true;
    int exitStatus = 0;
    FramePacer::Clock::time_point slot = FramePacer::Clock::now();  // when this frame was due
    while (running && !director->isEnded()) {
        const FramePacer::Clock::time_point frameStart = FramePacer::Clock::now();
        SDL_Event event;
        if (replaying) {
            while (running && SDL_PollEvent(&event) == 1) {
                running = controls.handle(event, window);
            }
            if (TerminationSignal::requested()) {
                running = false;
            }
            for (int frames = controls.framesNow(); running && frames > 0 && !replay.finished(); --frames) {
                if (!replay.playFrame(frameClock.get(), launch, passFrame, &error) && !error.empty()) {
                    std::cerr << "zelvoria: --replay " << error << "\n";
                    exitStatus = 2;
                    running = false;
                }
            }
            if (replay.finished() && !replayReported) {
                // Where the script leaves the game, in the runner's words, for a bug report.
                replayReported = true;
                std::cout << "{\"state\":" << runningLayerFields() << "}" << std::endl;
                if (options.screenshotAfter >= 0) {
                    // Unattended: the picture is the end of the script, and the window closes.
                    if (!renderer->savePng(options.screenshotFile)) {
                        exitStatus = 1;
                    }
                    running = false;
                }
            }
            const std::string title = controls.title(replay.finished());
            if (title != shownTitle) {
                SDL_SetWindowTitle(window, title.c_str());
                shownTitle = title;
            }
        } else {
            services.deliverPendingPurchases();
            if (!director->isAnimating()) {
                // In the background nothing steps; wait for the window to come back. A recording
                // counts the frames that pass meanwhile, as the runner's clock would.
                if (backgroundFrames < 0) {
                    backgroundSince = FramePacer::Clock::now();
                    backgroundFrames = 0;
                }
                const bool got = SDL_WaitEventTimeout(&event, 100) == 1;
                if (frameClock) {
                    const auto away =
                        std::chrono::duration<double>(FramePacer::Clock::now() - backgroundSince);
                    for (const auto due = static_cast<int64_t>(away.count() * 60); backgroundFrames < due;
                         ++backgroundFrames) {
                        passFrame();
                    }
                }
                if (got) {
                    running = handleEvent(event, window, pointer, input, lifecycle);
                }
                if (TerminationSignal::requested()) {
                    running = false;
                }
                pacer.restart(FramePacer::Clock::now());
                slot = FramePacer::Clock::now();
                continue;
            }
            backgroundFrames = -1;
            while (running && SDL_PollEvent(&event) == 1) {
                running = handleEvent(event, window, pointer, input, lifecycle);
            }
            if (TerminationSignal::requested()) {
                // Also reached right after a message box that the signal closed.
                running = false;
            }
            if (!running || !director->isAnimating()) {
                continue;
            }
            passFrame();
        }
        if (!running) {
            continue;
        }
        const FramePacer::Clock::time_point drawStart = FramePacer::Clock::now();
        renderer->renderFrame();
        if (report) {
            using Millis = std::chrono::duration<double, std::milli>;
            const auto drawEnd = FramePacer::Clock::now();
            FrameReport::Frame frame;
            frame.number = framesPassed;
            frame.gameSeconds = static_cast<double>(framesPassed) * kFrameSeconds;
            frame.scene = sceneLabel.read();
            frame.lateMs = std::max(0.0, Millis(frameStart - slot).count());
            frame.stepMs = Millis(drawStart - frameStart).count();
            frame.drawMs = Millis(drawEnd - drawStart).count();
            if (frame.scene != lastScene) {
                report->event(frame.number, frame.gameSeconds, frame.scene);
                lastScene = frame.scene;
            }
            report->frame(frame);
        }
        // Pictures decoded ahead on the worker (the next stage's background, the defeat's
        // dialogs) are uploaded in what is left of this frame, a few milliseconds at most, so
        // that the frame that first shows one does not upload it.
        {
            const auto prepareStart = FramePacer::Clock::now();
            auto& textures = director->textureCache();
            while (prepareStart - frameStart < std::chrono::milliseconds(10) &&
                   FramePacer::Clock::now() - prepareStart < std::chrono::milliseconds(3) &&
                   textures.prepareDecoded(*renderer)) {
            }
        }
        const double gameSeconds = static_cast<double>(framesPassed) * kFrameSeconds;
        if (!replaying && options.screenshotAfter >= 0 && gameSeconds >= options.screenshotAfter - 1e-9) {
            if (!renderer->savePng(options.screenshotFile)) {
                std::cerr << "zelvoria: --screenshot: could not write " << options.screenshotFile << "\n";
                exitStatus = 1;
            }
            running = false;
            continue;
        }

        const double seconds =
            director->animationInterval() > 0 ? director->animationInterval() : kFrameSeconds;
        pacer.setInterval(
            std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(seconds)));
        const auto next = pacer.frameShown(FramePacer::Clock::now());
        slot = next;
        if (next > FramePacer::Clock::now()) {
            std::this_thread::sleep_until(next);
        }
    }

    if (recorder) {
        recorder->end(runningLayerFields());
    }
    if (report) {
        report->finish();
    }
    const bool saved = director->store().flush();
    if (!saved && fileStore) {
        std::cerr << "zelvoria: the settings could not be saved to " << fileStore->path() << "\n";
    }
    if (TerminationSignal::requested()) {
        std::cerr << "zelvoria: stopped by signal " << TerminationSignal::number()
                  << (saved ? "; the settings are saved\n" : "\n");
        exitStatus = 128 + TerminationSignal::number();
    }
    // The game's objects stay with the Director until the process ends; none of them may reach
    // the services below once these are gone.
    setHostServices(nullptr);
    director->setAudio(nullptr);
    director->setStore(nullptr);
    director->setClock(nullptr);
    director->setMessageBoxHandler(nullptr);
    if (server) {
        server->stop();
    }
    audio.reset();
    sdlServices.reset();
    renderer.reset();
    SDL_DestroyWindow(window);
    return exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == MessageBoxProcess::kFlag) {
        return MessageBoxProcess::runHelper(std::vector<std::string>(argv + 2, argv + argc));
    }
    TerminationSignal::install();
    DesktopOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!parseDesktopOptions(args, environment("HOME"), environment("XDG_DATA_HOME"),
                             defaultAssetDir(ZELVORIA_ASSET_DIR), &options, &error)) {
        std::cerr << "zelvoria: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << desktopUsage(SceneCatalog::names());
        return 0;
    }
    if (options.version) {
        std::cout << "zelvoria " ZELVORIA_VERSION "\n";
        return 0;
    }

    std::error_code fsError;
    std::filesystem::create_directories(options.dataDir, fsError);
    if (fsError) {
        std::cerr << "zelvoria: cannot create the data folder " << options.dataDir << " ("
                  << fsError.message() << ")\n";
    }
    if (!std::filesystem::is_directory(options.assetDir, fsError)) {
        std::cerr << "zelvoria: the asset folder " << options.assetDir
                  << " does not exist; build the target asset_pack or pass --assets DIR\n";
    }

    // Our handlers stay in place of SDL's, which would only queue a quit event that no modal wait reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "zelvoria: cannot open a window (" << SDL_GetError() << ")\n";
        return 1;
    }
    const int status = play(options);
    SDL_Quit();
    return status;
}
