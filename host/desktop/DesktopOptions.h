#pragma once

#include <string>
#include <vector>

#include "RendererChoice.h"

// What the command line of `zelvoria` asks for. Sizes are window pixels, which are also the
// frame size handed to the game.
struct DesktopOptions {
    int width = 450;
    int height = 900;
    bool sizeGiven = false;  // false: the host may shrink the default to fit the screen
    std::string dataDir;
    std::string serverUrl;  // empty: start the embedded game server
    std::string assetDir;
    std::vector<std::string> scene;  // empty: the splash, as on a phone
    // --screenshot: after this many seconds of game time the window's frame is saved to
    // screenshotFile and the game quits (a smoke test of the real window; negative: never).
    double screenshotAfter = -1;
    std::string screenshotFile;
    // --record: the session is written to this file as a runner script as it is played.
    std::string recordFile;
    // --replay: a runner script is played back in the window instead of the player's input.
    std::string replayFile;
    // --renderer: how the window is drawn; when not given, settings.ini's `renderer`, else auto.
    RendererChoice renderer = RendererChoice::automatic;
    bool rendererGiven = false;
    // --frame-report: every frame over budget or missed, and the distribution, go to this file.
    std::string frameReportFile;
    bool help = false;
    bool version = false;
};

// Parses argv. `environmentHome` and `environmentXdgData` are $HOME and $XDG_DATA_HOME (empty when
// unset), passed in so that the default data folder can be checked without touching the process
// environment. Returns false with a message in *error for an unknown flag or a bad value.
bool parseDesktopOptions(const std::vector<std::string>& args, const std::string& environmentHome,
                         const std::string& environmentXdgData, const std::string& defaultAssetDir,
                         DesktopOptions* options, std::string* error);

std::string desktopUsage(const std::vector<std::string>& sceneNames);
