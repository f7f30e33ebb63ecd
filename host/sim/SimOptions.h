#pragma once

#include <string>

// The runner's command line: zelvoria-sim [--assets DIR] [--store FILE] [--quiet] [SCRIPT | -]
struct SimOptions {
    std::string assetDir;
    std::string storeFile;  // empty: a fresh store in memory
    bool quiet = false;     // no diagnostics on standard error
    std::string script = "-";
    bool help = false;
    bool version = false;

    // False with a message in *error for an unknown flag, a flag without its value or more than
    // one script. `defaultAssetDir` is the pack the build produced.
    static bool parse(int argc, const char* const* argv, const std::string& defaultAssetDir,
                      SimOptions* options, std::string* error);
    static std::string usage();
};
