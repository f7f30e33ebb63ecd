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

#include "DesktopHostServices.h"
#include "DesktopOptions.h"
#include "GameServer.h"
#include "HostSettings.h"
#include "SdlDesktopUi.h"
#include "app/AppLifecycle.h"
#include "app/HostServices.h"
#include "app/InAppBillingManager.h"
#include "app/SceneCatalog.h"
#include "app/ServerClock.h"
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemClock.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/store/SqliteStore.h"

namespace {

// The game's rules are written for frames of exactly this length, whatever the display does.
constexpr float kFrameSeconds = 1.0f / 60;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Mouse positions come in window coordinates, y down; the game wants points, y up. The design
// resolution spans the whole window, however many pixels a high-density display gives it.
class PointerMapping {
public:
    PointerMapping(SDL_Window* window, engine::Size design) {
        int windowWide = 0;
        int windowHigh = 0;
        SDL_GetWindowSize(window, &windowWide, &windowHigh);
        scaleX_ = windowWide > 0 ? design.width / static_cast<float>(windowWide) : 1;
        scaleY_ = windowHigh > 0 ? design.height / static_cast<float>(windowHigh) : 1;
        height_ = design.height;
    }
    engine::Vec2 toPoints(int x, int y) const {
        return {static_cast<float>(x) * scaleX_, height_ - static_cast<float>(y) * scaleY_};
    }

private:
    float scaleX_ = 1;
    float scaleY_ = 1;
    float height_ = 0;
};

// Background and foreground reach the game once each, however many window events say so.
class Lifecycle {
public:
    void background() {
        if (!inBackground_) {
            inBackground_ = true;
            appDidEnterBackground();
        }
    }
    void foreground() {
        if (inBackground_) {
            inBackground_ = false;
            appWillEnterForeground();
        }
    }
    bool inBackground() const { return inBackground_; }

private:
    bool inBackground_ = false;
};

struct Input {
    bool fingerDown = false;
};

// Returns false when the player closed the window.
bool handleEvent(const SDL_Event& event, const PointerMapping& pointer, Input& input, Lifecycle& lifecycle) {
    engine::Director* director = engine::Director::instance();
    engine::TouchDispatcher& touches = director->touchDispatcher();
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !input.fingerDown && !lifecycle.inBackground()) {
                input.fingerDown = true;
                const engine::Vec2 p = pointer.toPoints(event.button.x, event.button.y);
                touches.touchesBegan(p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (input.fingerDown) {
                const engine::Vec2 p = pointer.toPoints(event.motion.x, event.motion.y);
                touches.touchesMoved(p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && input.fingerDown) {
                input.fingerDown = false;
                const engine::Vec2 p = pointer.toPoints(event.button.x, event.button.y);
                touches.touchesEnded(p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0 && !lifecycle.inBackground()) {
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    director->keypadDispatcher().dispatchBack();
                } else if (event.key.keysym.sym == SDLK_F2) {
                    director->keypadDispatcher().dispatchMenu();
                }
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (input.fingerDown) {
                        // A finger that leaves with the app is a cancelled touch, as on a phone.
                        input.fingerDown = false;
                        touches.touchesCancelled(0, 0);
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
    fitDefaultSize(&options);
    SDL_Window* window = SDL_CreateWindow("Zelvoria", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, SDL_WINDOW_SHOWN);
    if (!window) {
        std::cerr << "zelvoria: cannot open a window (" << SDL_GetError() << ")\n";
        return 1;
    }
    auto renderer = engine::SdlRenderer::createForWindow(window, &error);
    if (!renderer) {
        std::cerr << "zelvoria: " << error << "\n";
        SDL_DestroyWindow(window);
        return 1;
    }
    SdlDesktopUi ui(window);

    engine::Director* director = engine::Director::instance();
    director->fileSystem().setAssetRoot(options.assetDir);
    director->setMessageBoxHandler(
        [&ui](const std::string& text, const std::string& title) { ui.showMessage(title, text); });

    // The engine's services, as the Android host has them before the surface exists.
    auto sdlServices = engine::installSdlServices();
    auto store = engine::SqliteStore::open(options.dataDir + "/zelvoria.sqlite");
    director->setStore(store.get());
    auto audio = std::make_unique<engine::SdlAudioEngine>(
        [director](const std::string& name) { return director->fileSystem().fullPath(name); });
    director->setAudio(audio.get());
    engine::SystemClock clock;
    director->setClock(&clock);

    const HostSettings settings = HostSettings::load(options.dataDir + "/settings.ini");
    std::unique_ptr<GameServer> server;
    setServerBaseUrl(startServer(options, settings, &server));

    DesktopHostServices services(&ui, settings, options.dataDir,
                                 {[](const std::string& id) { InAppBillingManager::onSuccess(id); },
                                  [] { InAppBillingManager::onCancel(); }});
    setHostServices(&services);

    if (!store->openReport().ok) {
        // The player's progress could not be read; say what happened and play on a fresh store.
        ui.showMessage("Zelvoria", store->openReport().message);
    }

    rendererNativeInit(renderer->pixelsWide(), renderer->pixelsHigh());
    if (!options.scene.empty()) {
        engine::RefPtr<engine::Scene> scene = SceneCatalog::create(options.scene, &error);
        if (scene) {
            director->replaceScene(scene);
        } else {
            std::cerr << "zelvoria: --scene: " << error << "; starting with the splash\n";
        }
    }

    const PointerMapping pointer(window, director->winSize());
    Input input;
    Lifecycle lifecycle;
    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    bool running = true;
    long framesShown = 0;
    int exitStatus = 0;
    while (running && !director->isEnded()) {
        services.deliverPendingPurchases();
        SDL_Event event;
        if (!director->isAnimating()) {
            // In the background nothing steps; wait for the window to come back.
            if (SDL_WaitEventTimeout(&event, 100) == 1) {
                running = handleEvent(event, pointer, input, lifecycle);
            }
            nextFrame = Clock::now();
            continue;
        }
        while (running && SDL_PollEvent(&event) == 1) {
            running = handleEvent(event, pointer, input, lifecycle);
        }
        if (!running || !director->isAnimating()) {
            continue;
        }
        director->stepFrame(kFrameSeconds);
        renderer->renderFrame();
        ++framesShown;
        if (options.screenshotAfter >= 0 && framesShown * kFrameSeconds >= options.screenshotAfter - 1e-9) {
            if (!renderer->savePng(options.screenshotFile)) {
                std::cerr << "zelvoria: --screenshot: could not write " << options.screenshotFile << "\n";
                exitStatus = 1;
            }
            running = false;
            continue;
        }

        const double seconds =
            director->animationInterval() > 0 ? director->animationInterval() : kFrameSeconds;
        const auto interval =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        nextFrame += interval;
        const auto now = Clock::now();
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else if (now - nextFrame > interval * 5) {
            // After a stall (a modal message box, a slow machine) the game does not race to catch up.
            nextFrame = now;
        }
    }

    store->flush();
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
    DesktopOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!parseDesktopOptions(args, environment("HOME"), environment("XDG_DATA_HOME"), ZELVORIA_ASSET_DIR,
                             &options, &error)) {
        std::cerr << "zelvoria: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << desktopUsage(SceneCatalog::names());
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

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "zelvoria: cannot open a window (" << SDL_GetError() << ")\n";
        return 1;
    }
    const int status = play(options);
    SDL_Quit();
    return status;
}
