/*
 * Turns the runner's command line into a SimOptions and builds the help text. parse() walks the
 * arguments once from left to right and stops at the first one it cannot accept. usage() wraps a
 * fixed text around the command list from ScriptParser and the scene names from SceneCatalog, so
 * the help follows what those two offer.
 */
#include "SimOptions.h"

#include <string_view>

#include "ScriptParser.h"
#include "app/SceneCatalog.h"

bool SimOptions::parse(int argc, const char* const* argv, const std::string& defaultAssetDir,
                       SimOptions* options, std::string* error) {
    *options = SimOptions{};
    // Set before the loop so that --assets can replace it. A failed parse leaves whatever was read
    // up to then in *options.
    options->assetDir = defaultAssetDir;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            // Only recorded here: a bad argument after it still fails the parse.
            options->help = true;
        } else if (arg == "--version") {
            options->version = true;
        } else if (arg == "--quiet") {
            options->quiet = true;
        } else if (arg == "--assets" || arg == "--store") {
            // An empty value counts as missing, so an empty --store is refused instead of meaning
            // the store in memory.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            (arg == "--assets" ? options->assetDir : options->storeFile) = argv[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            *error = "unknown option '" + std::string(arg) + "'";
            return false;
        } else {
            // A lone `-` lands here too, because an option needs more than one character, and it
            // counts as the one script.
            if (haveScript) {
                *error = "only one script may be given";
                return false;
            }
            options->script = std::string(arg);
            haveScript = true;
        }
    }
    return true;
}

std::string SimOptions::usage() {
    std::string text =
        "usage: zelvoria-sim [--assets DIR] [--store FILE] [--quiet] [SCRIPT | -]\n"
        "\n"
        "Runs the game headless from a script, one command per line, in frames of 1/60 s of\n"
        "simulated time. Every query prints one line of JSON on standard output.\n"
        "\n"
        "  --assets DIR   the asset pack (default: the one this build generated)\n"
        "  --store FILE   the settings store file (default: a fresh store in memory)\n"
        "  --quiet        no diagnostics on standard error\n"
        "  --version      the version\n"
        "  SCRIPT | -     the script file, or standard input (the default)\n"
        "\n"
        "Exit status: 0 when the script ran to its end, 2 on a script error (printed as\n"
        "{\"error\": ..., \"line\": N}), 1 on an internal failure.\n"
        "\n"
        "Commands (# starts a comment; quote a word with spaces, with \\n \\\" \\\\ escapes):\n";
    text += ScriptParser::usage();
    text += "\nScenes:";
    for (const std::string& name : SceneCatalog::names()) {
        text += " " + name;
    }
    return text + "\n";
}
