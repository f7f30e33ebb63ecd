/*
 * Settles, ahead of the first frame, how the window is drawn, which server address the game uses,
 * how large the window is and which scene is running. Drawing and address are each looked up in a
 * fixed order of sources. The functions share no state of their own: results go back as return
 * values, through the options or into the caller's server pointer.
 */
#include "DesktopStartup.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "DesktopOptions.h"
#include "GameServer.h"
#include "HostSettings.h"
#include "RendererChoice.h"
#include "engine/core/Director.h"

engine::SdlRenderer::WindowDrawing windowDrawing(const DesktopOptions& options,
                                                 const HostSettings& settings) {
    using Drawing = engine::SdlRenderer::WindowDrawing;
    const char* forcedValue = std::getenv("SDL_RENDER_DRIVER");
    const std::string forced = forcedValue ? forcedValue : "";
    // An empty variable counts as unset. Any other name than exactly "software" means accelerated
    // drawing.
    if (!forced.empty()) {
        return forced == "software" ? Drawing::software : Drawing::accelerated;
    }
    RendererChoice choice = options.renderer;
    if (!options.rendererGiven) {
        const std::string configured = settings.value("renderer");
        if (!configured.empty() && !parseRendererChoice(configured, &choice)) {
            std::cerr << "zelvoria: settings.ini: renderer wants auto, gpu or software, not '" << configured
                      << "'; using auto\n";
            // Set again so that nothing depends on what the failed parse left in `choice`.
            choice = RendererChoice::automatic;
        }
    }
    // The tests stop early: /dev is looked at only for the automatic choice, and only when
    // devicesNameTheGpu() holds.
    const bool gpuPossible =
        choice != RendererChoice::automatic || !devicesNameTheGpu() || gpuDeviceMayExist("/dev");
    return drawsInSoftware(choice, gpuPossible) ? Drawing::software : Drawing::accelerated;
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
    // Port 0 lets the system pick a free port, so baseUrl() is asked only after start() has
    // succeeded.
    serverOptions.port = 0;
    serverOptions.db = options.dataDir + "/ranking.sqlite";
    // Only this machine talks to it: it takes a long battle's replay with its score.
    serverOptions.limits.maxBodyBytes = RankingApi::kMaxBodyBytes;
    auto embedded = std::make_unique<GameServer>(serverOptions);
    std::string error;
    if (!embedded->start(&error)) {
        std::cerr << "zelvoria: the embedded game server did not start (" << error
                  << "); the game will find no network\n";
        // `*server` is left untouched here; the server that failed is destroyed with `embedded`.
        return {};
    }
    *server = std::move(embedded);
    return (*server)->baseUrl();
}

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
    // With 768 usable pixels the height becomes 704 and the width 352. Below 384 usable pixels the
    // default size stays as it is.
    if (high >= 320) {
        options->height = high;
        options->width = high / 2;
    }
}

void settleScene() {
    engine::Director* director = engine::Director::instance();
    // The step has zero length, so the waiting scene is taken up without game time passing; with
    // none waiting, no step is made.
    if (director->nextScene()) {
        director->stepFrame(0);
    }
}
