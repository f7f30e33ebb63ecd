#pragma once

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlRenderer.h"

class GameServer;
class HostSettings;
struct DesktopOptions;

// The choices the window makes before its first frame, from the options, settings.ini and the
// machine.

// How the window is drawn: --renderer, else settings.ini's `renderer`, else auto. SDL's own
// SDL_RENDER_DRIVER, set by whoever starts the game, beats all three.
engine::SdlRenderer::WindowDrawing windowDrawing(const DesktopOptions& options, const HostSettings& settings);

// The game server's base URL: --server, else settings.ini's `server_url`, else a server of the
// game's own started on loopback into *server (empty when that fails: the game finds no network).
std::string startServer(const DesktopOptions& options, const HostSettings& settings,
                        std::unique_ptr<GameServer>* server);

// The window's size: as asked, or by default 1:2 portrait, 900 high where the screen has room.
void fitDefaultSize(DesktopOptions* options);

// A scene asked for is the one running before the first frame, as in the runner, so that a
// recorded session and its replay start from the same frame.
void settleScene();
