// `zelvoria`: the game in a desktop window. Starts the way the Android host does: the engine's
// services first, then the host services, then the renderer's native-init with the surface size.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AssetLocation.h"
#include "BattleRecorder.h"
#include "DesktopHostServices.h"
#include "DesktopOptions.h"
#include "DesktopStartup.h"
#include "FrameClock.h"
#include "FramePacer.h"
#include "FrameReport.h"
#include "GameFrame.h"
#include "GameServer.h"
#include "HostSettings.h"
#include "MessageBoxProcess.h"
#include "PointerMapping.h"
#include "ReplayControls.h"
#include "ReplayDownload.h"
#include "ReplayPlayer.h"
#include "SceneLabel.h"
#include "SdlDesktopUi.h"
#include "SessionRecorder.h"
#include "TemporaryFolder.h"
#include "TerminationSignal.h"
#include "WindowGoneWatch.h"
#include "WindowInput.h"
#include "WindowLifecycle.h"
#include "app/AppLifecycle.h"
#include "app/CurlLibrary.h"
#include "app/HostServices.h"
#include "app/InAppBillingManager.h"
#include "app/SceneCatalog.h"
#include "app/ServerClock.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemClock.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"

namespace {

constexpr float kFrameSeconds = kGameFrameSeconds;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int play(DesktopOptions options) {
    std::string error;
    // A replay is played on the frame size it was recorded on.
    ReplayPlayer replay;
    const bool replaying = !options.replayFile.empty();
    TemporaryFolder downloadFolder;
    if (replaying && ReplayDownload::isUrl(options.replayFile)) {
        // A board's replay: fetched first, then played as a file.
        const std::string path = downloadFolder.create("zelvoria-download", &error)
                                     ? downloadFolder.path() + "/replay.sim"
                                     : std::string();
        if (path.empty() || !ReplayDownload::fetch(options.replayFile, path, &error)) {
            std::cerr << "zelvoria: --replay " << error << "\n";
            return 2;
        }
        options.replayFile = path;
    }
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
    // Read once, so that whatever it warns of is said once. The player's renderer setting holds
    // for a replay too, which otherwise reads none of them.
    const HostSettings playerSettings = HostSettings::load(options.dataDir + "/settings.ini");
    const engine::SdlRenderer::WindowDrawing drawing = windowDrawing(options, playerSettings);
    // A replay leaves the player's files alone: the scores it makes, the ranking board of its
    // embedded server and its analytics go to a folder of its own, removed at the end.
    TemporaryFolder replayFolder;
    if (replaying) {
        if (!replayFolder.create("zelvoria-replay", &error)) {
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
    // After the renderer: a GL renderer may have made the window anew, with another X window.
    WindowGoneWatch::install(window);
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
    // The game's clock is the runner's, which moves with the frames: every battle is recorded
    // and its replay must see the clock the battle saw. Each battle sets it to the wall clock
    // again as it starts (BattleRecorder), so it never drifts far.
    engine::SystemClock systemClock;
    std::unique_ptr<FrameClock> frameClock = std::make_unique<FrameClock>(systemClock.now());
    director->setClock(frameClock->wallClock());

    std::unique_ptr<SessionRecorder> recorder;
    if (!options.recordFile.empty()) {
        recorder = SessionRecorder::create(options.recordFile, &error);
        if (!recorder) {
            std::cerr << "zelvoria: --record: " << error << "\n";
            return 2;
        }
    }

    const HostSettings settings = replaying ? HostSettings() : playerSettings;
    std::unique_ptr<GameServer> server;
    setServerBaseUrl(startServer(options, settings, &server));
    if (server && frameClock) {
        FrameClock* clock = frameClock.get();
        server->setClock([clock] { return clock->serverTime(); });
    } else if (frameClock && !options.recordFile.empty()) {
        std::cerr << "zelvoria: --record with another game server: the runner's replay will answer the "
                     "server's questions from its own clock\n";
    }

    // Every battle's recording; the whole session's too with --record, which hands it all it hears.
    BattleRecorder battles(options.width, options.height);
    if (recorder) {
        recorder->setFollower(battles.input());
    }
    SessionRecorder* recording = replaying ? nullptr : recorder ? recorder.get() : battles.input();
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
    if (!replaying) {
        services.setBattles(&battles);
    }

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
        battles.poll(frameClock.get(), systemClock, recorder.get());
    }

    // One frame of 1/60 s: stepped when the game runs, only counted (the clock moves on) while it
    // sits in the background.
    int64_t framesPassed = 0;
    auto passFrame = [&] {
        ++framesPassed;
        if (director->isAnimating()) {
            director->stepFrame(kFrameSeconds);
        }
        frameClock->framePassed();
        if (recording) {
            recording->framePassed();
        }
        if (!replaying) {
            battles.poll(frameClock.get(), systemClock, recorder.get());
        }
    };

    const PointerMapping pointer(
        window, engine::Size{static_cast<float>(options.width), static_cast<float>(options.height)});
    WindowInput input(recording, report.get(), &framesPassed);
    SceneLabel sceneLabel;
    std::string lastScene;
    WindowLifecycle lifecycle(recording);
    ReplayControls controls;
    std::string shownTitle;
    bool replayReported = false;
    // The first request of a session (the title's day, the hearts' clock at a battle's end) would
    // otherwise open and set up libcurl and its thirty libraries, and the embedded server take
    // its zone's file apart, inside a frame: a worker does both while the first screens show; a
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
    while (running && !director->isEnded() && !WindowGoneWatch::gone()) {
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
                std::cout << "{\"state\":" << SceneLabel::runningLayerFields() << "}" << std::endl;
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
                    running = input.handle(event, window, pointer, lifecycle);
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
                running = input.handle(event, window, pointer, lifecycle);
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
        recorder->end(SceneLabel::runningLayerFields());
        if (recorder->failed()) {
            std::cerr << "zelvoria: --record: " << recorder->path()
                      << " is incomplete (a write failed); it is no replay of this session\n";
            exitStatus = exitStatus != 0 ? exitStatus : 1;
        }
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
    WindowGoneWatch::settle();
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
