/*
 * Turns the command line into a DesktopOptions and builds the help text. The parser starts from
 * defaults made of the strings it is handed, walks the arguments once while each flag consumes the
 * values behind it, and last checks the combinations that no single flag can judge. The
 * environment is not read here; its values come in as parameters. The flags accepted and the usage
 * text are separate, so a change to one needs the same change in the other.
 */
#include "DesktopOptions.h"

#include <charconv>
#include <cstdlib>

namespace {

// Splits at the first x or X: "450x900" gives 450 from the text before it and 900 from the text
// after it. The outputs are written only on success.
bool parseSize(const std::string& text, int* width, int* height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    int w = 0;
    int h = 0;
    const char* begin = text.data();
    const char* mid = begin + x;
    const char* end = begin + text.size();
    auto [wEnd, wErr] = std::from_chars(begin, mid, w);
    auto [hEnd, hErr] = std::from_chars(mid + 1, end, h);
    // Both numbers must fill their whole part, so "450x900px" and "1x2x3" fail because parsing
    // stops before the end. An empty side or a number too big for int comes back as an error code.
    if (wErr != std::errc() || hErr != std::errc() || wEnd != mid || hEnd != end) {
        return false;
    }
    // Below a few dozen pixels nothing of the game can be seen; above 16384 SDL refuses textures.
    if (w < 32 || h < 32 || w > 16384 || h > 16384) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// An absolute XDG folder wins over the home folder. With neither, the result is a relative path,
// which depends on the working directory.
std::string defaultDataDir(const std::string& home, const std::string& xdgData) {
    // XDG says a relative $XDG_DATA_HOME is invalid and must be ignored.
    if (!xdgData.empty() && xdgData.front() == '/') {
        return xdgData + "/zelvoria";
    }
    if (!home.empty()) {
        return home + "/.local/share/zelvoria";
    }
    return "zelvoria-data";
}

}  // namespace

// On success fills *options and returns true; on failure sets *error and leaves *options
// untouched, since all work is done on a local copy. A repeated flag overwrites its earlier value,
// except --scene, which appends.
bool parseDesktopOptions(const std::vector<std::string>& args, const std::string& environmentHome,
                         const std::string& environmentXdgData, const std::string& defaultAssetDir,
                         DesktopOptions* options, std::string* error) {
    DesktopOptions result;
    result.assetDir = defaultAssetDir;
    result.dataDir = defaultDataDir(environmentHome, environmentXdgData);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves i onto it, so the loop's own ++i then steps past it.
        // The text is taken as it stands, even if it starts with dashes. arg stays bound to the
        // flag, so messages still name the flag after i has moved.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument behind --help still makes the call
            // fail.
            result.help = true;
        } else if (arg == "--version") {
            result.version = true;
        } else if (arg == "--record" || arg == "--replay") {
            std::string* file = arg == "--record" ? &result.recordFile : &result.replayFile;
            if (!value(file) || file->empty()) {
                *error = arg + " needs a FILE";
                return false;
            }
        } else if (arg == "--frame-report") {
            if (!value(&result.frameReportFile) || result.frameReportFile.empty()) {
                *error = "--frame-report needs a FILE";
                return false;
            }
        } else if (arg == "--renderer") {
            std::string text;
            if (!value(&text) || !parseRendererChoice(text, &result.renderer)) {
                *error = "--renderer wants auto, gpu or software, got '" + text + "'";
                return false;
            }
            // Lets "--renderer auto" be told apart from no flag at all, where the usage text gives
            // settings.ini the say.
            result.rendererGiven = true;
        } else if (arg == "--size") {
            std::string text;
            if (!value(&text)) {
                return false;
            }
            if (!parseSize(text, &result.width, &result.height)) {
                *error = "--size wants WIDTHxHEIGHT in pixels (32 to 16384), got '" + text + "'";
                return false;
            }
            result.sizeGiven = true;
        } else if (arg == "--data") {
            if (!value(&result.dataDir)) {
                return false;
            }
        } else if (arg == "--server") {
            if (!value(&result.serverUrl)) {
                return false;
            }
            // rfind with position 0 can match only at the start, which makes this a case-sensitive
            // prefix test.
            if (result.serverUrl.rfind("http://", 0) != 0 && result.serverUrl.rfind("https://", 0) != 0) {
                *error = "--server wants an http:// or https:// URL, got '" + result.serverUrl + "'";
                return false;
            }
            while (!result.serverUrl.empty() && result.serverUrl.back() == '/') {
                result.serverUrl.pop_back();
            }
        } else if (arg == "--assets") {
            if (!value(&result.assetDir)) {
                return false;
            }
        } else if (arg == "--screenshot") {
            std::string seconds;
            // The order matters: the first call takes SECONDS and the second the file behind it.
            if (!value(&seconds) || !value(&result.screenshotFile)) {
                *error = "--screenshot wants SECONDS and a FILE.png";
                return false;
            }
            char* end = nullptr;
            const double parsed = std::strtod(seconds.c_str(), &end);
            // The empty test is needed because strtod on "" stops at the end too and would pass as
            // 0. "1.5s" fails as end stays on the s, and the negated comparison also rejects NaN,
            // which strtod accepts.
            if (seconds.empty() || end != seconds.c_str() + seconds.size() || !(parsed >= 0) ||
                parsed > 3600 || result.screenshotFile.empty()) {
                *error = "--screenshot wants SECONDS from 0 to 3600 and a FILE.png, got '" + seconds + "'";
                return false;
            }
            result.screenshotAfter = parsed;
        } else if (arg == "--scene") {
            if (i + 1 >= args.size()) {
                *error = "--scene needs a scene name";
                return false;
            }
            // The scene's own arguments run up to the next flag.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // With "--scene a 2 --size 450x900" this collects "a" and "2" and leaves i on "2",
                // so the outer loop goes on at --size. Only a double dash ends the list; "-1" is
                // kept as an argument.
                result.scene.push_back(args[++i]);
            }
            if (result.scene.empty()) {
                *error = "--scene needs a scene name";
                return false;
            }
        } else {
            *error = "unknown argument '" + arg + "' (see --help)";
            return false;
        }
    }
    // Checked after the loop so that the order of the flags makes no difference.
    if (!result.recordFile.empty() && !result.replayFile.empty()) {
        *error = "--record and --replay cannot be used together";
        return false;
    }
    if (!result.replayFile.empty() && !result.scene.empty()) {
        *error = "--replay takes its scenes from the script; leave out --scene";
        return false;
    }
    if (result.dataDir.empty() || result.assetDir.empty()) {
        *error = "the data and asset folders must not be empty";
        return false;
    }
    *options = result;
    return true;
}

// Joins the scene names with commas, so "a" and "b" show as "a, b" in the --scene entry.
std::string desktopUsage(const std::vector<std::string>& sceneNames) {
    std::string names;
    for (const auto& name : sceneNames) {
        names += names.empty() ? name : ", " + name;
    }
    // Neighbouring literals merge before + applies, so names must stay between the two blocks:
    // adding two bare literals with + would not compile. The defaults quoted are plain text and do
    // not follow the code.
    return "usage: zelvoria [options]\n"
           "  --size WxH        window size in pixels, which is the game's frame size (default 450x900)\n"
           "  --data DIR        where the saved state, settings.ini, the ranking and analytics.log live\n"
           "                    (default $XDG_DATA_HOME/zelvoria or ~/.local/share/zelvoria)\n"
           "  --server URL      the game server's base URL (default: an embedded server on loopback)\n"
           "  --scene NAME ...  start in this scene instead of the splash: " +
           names +
           "\n"
           "  --assets DIR      the asset pack (default: the one of this build)\n"
           "  --screenshot S F  after S seconds of game time save the window to F (PNG) and quit\n"
           "                    (with --replay: when the script ends)\n"
           "  --record FILE     write the session to FILE as a runner script, as it is played\n"
           "                    (zelvoria-sim FILE or zelvoria --replay FILE play it again)\n"
           "  --replay FILE     play a runner script back in the window (the mouse is ignored;\n"
           "                    Space pauses, Right steps one frame, + and - change the speed)\n"
           "  --renderer R      how the window is drawn: gpu (SDL's accelerated renderer, GL), software\n"
           "                    (SDL's software renderer), or auto: software where no GPU device exists\n"
           "                    (no /dev/dri/renderD*, no /dev/nvidia0), else gpu (default: settings.ini's\n"
           "                    renderer, else auto; SDL_RENDER_DRIVER, when set, overrides it)\n"
           "  --frame-report F  write every frame over its 16.7 ms budget or shown late, the throws,\n"
           "                    the stage changes and at the end the frame times' distribution to F\n"
           "  --version         the version\n"
           "  --help            this text\n"
           "keys: Escape = back, F2 = menu, F11 = full screen; the mouse is the finger\n";
}
