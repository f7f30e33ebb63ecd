#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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

int scriptError(const std::string& message, int line) {
    std::cout << jsonLine(SimJson{{"error", message}, {"line", line}}) << std::endl;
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

int runScript(std::istream& in, SimSession& session) {
    std::string text;
    int number = 0;
    std::vector<std::string> words;
    while (std::getline(in, text)) {
        ++number;
        std::string error;
        if (!ScriptTokenizer::split(text, &words, &error)) {
            return scriptError(error, number);
        }
        if (words.empty()) {
            continue;
        }
        SimCommand command;
        if (!ScriptParser::parse(words, &command, &error)) {
            return scriptError(error, number);
        }
        switch (session.execute(command, &error)) {
            case SimSession::Outcome::Done:
                break;
            case SimSession::Outcome::ScriptError:
                return scriptError(error, number);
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
        if (!SimOptions::parse(argc, argv, ZELVORIA_ASSET_DIR, &options, &error)) {
            std::cerr << "zelvoria-sim: " << error << "\n\n" << SimOptions::usage();
            return kExitScriptError;
        }
        if (options.help) {
            std::cout << SimOptions::usage();
            return kExitOk;
        }
        std::ifstream file;
        std::istream* in = &std::cin;
        if (options.script != "-") {
            file.open(options.script);
            if (!file) {
                return scriptError("cannot open the script '" + options.script + "'", 0);
            }
            in = &file;
        }
        // The runner never opens a window nor plays a sound: SDL is only asked to decode, measure
        // and draw offscreen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (options.quiet) {
            silenceDiagnostics();
        }

        SimSession session(options, std::cout);
        if (!session.start(&error)) {
            failure(error);
            return kExitFailure;
        }
        int status = runScript(*in, session);
        session.finish();
        return status;
    } catch (const std::exception& e) {
        failure(std::string("internal failure: ") + e.what());
        return kExitFailure;
    }
}
