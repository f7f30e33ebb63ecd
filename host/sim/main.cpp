#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AssetLocation.h"
#include "FdOutputBuffer.h"
#include "LazySdlBackend.h"
#include "ScriptParser.h"
#include "ScriptTokenizer.h"
#include "SimJson.h"
#include "SimOptions.h"
#include "SimSession.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitScriptError = 2;

// Where internal failures are told, even with --quiet (which silences the diagnostics only).
FILE* gFailureStream = stderr;

void failure(const std::string& message) {
    std::fprintf(gFailureStream, "zelvoria-sim: %s\n", message.c_str());
    std::fflush(gFailureStream);
}

int scriptError(std::ostream& out, const std::string& message, int line) {
    out << jsonLine(SimJson{{"error", message}, {"line", line}}) << std::endl;
    return kExitScriptError;
}

// --quiet: whatever the engine, SDL or curl would say on standard error goes nowhere.
void silenceDiagnostics() {
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0) {
        return;
    }
    if (FILE* keep = fdopen(saved, "w")) {
        gFailureStream = keep;
    }
    dup2(null, STDERR_FILENO);
    close(null);
}

// No command needs more; the cap keeps a file without line ends (a picture given by mistake)
// from being read into memory whole.
constexpr size_t kMaxLineBytes = 1 << 20;

// One line of the script without its end; false once the input is over. A line longer than
// kMaxLineBytes sets *tooLong, and the rest of it is not read.
bool readLine(std::istream& in, std::string* text, bool* tooLong) {
    text->clear();
    *tooLong = false;
    bool any = false;
    char c = 0;
    while (in.get(c)) {
        any = true;
        if (c == '\n') {
            return true;
        }
        if (text->size() == kMaxLineBytes) {
            *tooLong = true;
            return true;
        }
        *text += c;
    }
    return any;
}

int runScript(std::istream& in, SimSession& session, std::ostream& out) {
    std::string text;
    int number = 0;
    std::vector<std::string> words;
    bool tooLong = false;
    while (readLine(in, &text, &tooLong)) {
        ++number;
        if (tooLong) {
            return scriptError(out, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes",
                               number);
        }
        std::string error;
        if (!ScriptTokenizer::split(text, &words, &error)) {
            return scriptError(out, error, number);
        }
        if (words.empty()) {
            continue;
        }
        SimCommand command;
        if (!ScriptParser::parse(words, &command, &error)) {
            return scriptError(out, error, number);
        }
        switch (session.execute(command, &error)) {
            case SimSession::Outcome::Done:
                break;
            case SimSession::Outcome::ScriptError:
                return scriptError(out, error, number);
            case SimSession::Outcome::Failure:
                failure("line " + std::to_string(number) + ": " + error);
                return kExitFailure;
        }
    }
    if (in.bad()) {
        failure("reading the script failed");
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        SimOptions options;
        std::string error;
        if (!SimOptions::parse(argc, argv, defaultAssetDir(ZELVORIA_ASSET_DIR), &options, &error)) {
            std::cerr << "zelvoria-sim: " << error << "\n\n" << SimOptions::usage();
            return kExitScriptError;
        }
        if (options.help) {
            std::cout << SimOptions::usage() << "\nThe asset pack used without --assets: " << options.assetDir
                      << "\n";
            return kExitOk;
        }
        if (options.version) {
            std::cout << "zelvoria-sim " ZELVORIA_VERSION "\n";
            return kExitOk;
        }
        std::ifstream file;
        std::istream* in = &std::cin;
        if (options.script != "-") {
            std::error_code ignored;
            if (std::filesystem::is_directory(options.script, ignored)) {
                return scriptError(std::cout,
                                   "cannot open the script '" + options.script + "': it is a folder", 0);
            }
            file.open(options.script);
            if (!file) {
                return scriptError(std::cout, "cannot open the script '" + options.script + "'", 0);
            }
            in = &file;
        }
        // The runner never opens a window nor plays a sound: SDL is only asked to decode, measure
        // and draw offscreen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Standard output is the JSON's alone: the runner writes to its own copy of it, and
        // whatever else would print there goes to standard error.
        std::cout.flush();
        int jsonFd = dup(STDOUT_FILENO);
        if (jsonFd < 0) {
            failure("cannot duplicate standard output");
            return kExitFailure;
        }
        FdOutputBuffer jsonBuffer(jsonFd);
        std::ostream json(&jsonBuffer);
        if (options.quiet) {
            silenceDiagnostics();
        }
        dup2(STDERR_FILENO, STDOUT_FILENO);

        SimSession session(options, json, std::make_unique<LazySdlBackend>());
        if (!session.start(&error)) {
            failure(error);
            return kExitFailure;
        }
        int status = runScript(*in, session, json);
        session.finish();
        json.flush();
        return status;
    } catch (const std::exception& e) {
        failure(std::string("internal failure: ") + e.what());
        return kExitFailure;
    }
}
