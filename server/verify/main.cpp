// `zelvoria-verify`: plays one submitted battle's replay headless, as the runner does, and says
// where it ended. The game server starts one per replay, with the replay on standard input and
// its limits set (ReplayVerifier); the one line of JSON on standard output is its answer:
//   {"results": true, "score": S, "combo": C, "chara": H, "frames": F}  the replay ended in
//                                                         the results (false: elsewhere)
//   {"error": "why"}                                      the replay is not a player's battle

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AssetLocation.h"
#include "LazySdlBackend.h"
#include "ReplayRules.h"
#include "ScriptParser.h"
#include "ScriptTokenizer.h"
#include "SimSession.h"

namespace {

// The session's event log would hold a whole battle's sounds: it is emptied this often.
constexpr int64_t kFramesPerLogDrain = 600;

// The answer's own copy of standard output; the game's and the engine's prints go to standard
// error instead.
FILE* gAnswer = stdout;

int answer(const nlohmann::json& line) {
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), gAnswer);
    std::fflush(gAnswer);
    return 0;
}

int refuse(const std::string& why) {
    return answer({{"error", why}});
}

// Runs one query and hands back its JSON line, or a discarded value when it failed.
nlohmann::json query(SimSession& session, std::ostringstream& out, const std::vector<std::string>& words) {
    SimCommand command;
    std::string error;
    if (!ScriptParser::parse(words, &command, &error)) {
        return nlohmann::json::value_t::discarded;
    }
    out.str("");
    if (session.execute(command, &error) != SimSession::Outcome::Done) {
        return nlohmann::json::value_t::discarded;
    }
    return nlohmann::json::parse(out.str(), nullptr, false);
}

int verify(const std::string& replay, const ReplayRules::Limits& limits, const std::string& assetDir) {
    ReplayRules::Start start;
    std::string error;
    if (!ReplayRules::check(replay, limits, &start, &error)) {
        return refuse(error);
    }
    SimOptions options;
    options.assetDir = assetDir;
    options.quiet = true;
    std::ostringstream out;
    SimSession session(options, out, std::make_unique<LazySdlBackend>());
    if (!session.start(&error)) {
        std::cerr << "zelvoria-verify: " << error << "\n";
        return 1;
    }
    std::istringstream lines(replay);
    std::string line;
    std::vector<std::string> words;
    int number = 0;
    int64_t framesSinceDrain = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!ScriptTokenizer::split(line, &words, &error)) {
            return refuse("line " + std::to_string(number) + ": " + error);
        }
        if (words.empty()) {
            continue;
        }
        SimCommand command;
        if (!ScriptParser::parse(words, &command, &error)) {
            return refuse("line " + std::to_string(number) + ": " + error);
        }
        // A long `frames` is played in slices, so that the log is drained between them.
        int64_t left = command.kind == SimCommand::Kind::Run ? command.frames : 0;
        do {
            SimCommand slice = command;
            if (command.kind == SimCommand::Kind::Run) {
                slice.frames = std::min(left, kFramesPerLogDrain);
                left -= slice.frames;
                framesSinceDrain += slice.frames;
            }
            if (session.execute(slice, &error) != SimSession::Outcome::Done) {
                return refuse("line " + std::to_string(number) + ": " + error);
            }
            if (framesSinceDrain >= kFramesPerLogDrain) {
                query(session, out, {"log"});
                framesSinceDrain = 0;
            }
        } while (left > 0);
    }
    const nlohmann::json state = query(session, out, {"state"});
    if (!state.is_object() || !state.contains("state") || !state["state"].is_object()) {
        return refuse("the replay ends with no battle running");
    }
    const nlohmann::json& fields = state["state"];
    // The results dialog's dim layer (tag 18 on the battle layer) is there from the moment the
    // results are shown until the scene is left or a continue takes it away.
    const nlohmann::json results = query(session, out, {"tree", "18"});
    const bool atResults = results.is_object() && fields.contains("maxCombo");
    session.finish();
    return answer({{"results", atResults},
                   {"score", fields.value("score", int64_t{0})},
                   {"combo", fields.value("maxCombo", int64_t{0})},
                   {"chara", fields.value("chara", start.chara)},
                   {"frames", start.frames}});
}

}  // namespace

int main(int argc, char** argv) {
    try {
        ReplayRules::Limits limits;
        std::string assetDir = defaultAssetDir(ZELVORIA_ASSET_DIR);
        for (int i = 1; i + 1 < argc; i += 2) {
            const std::string flag = argv[i];
            if (flag == "--assets") {
                assetDir = argv[i + 1];
            } else if (flag == "--max-frames") {
                limits.maxFrames = std::atoll(argv[i + 1]);
            } else {
                std::cerr << "usage: zelvoria-verify [--assets DIR] [--max-frames N] < REPLAY\n";
                return 2;
            }
        }
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // One byte past the limit is enough to know the replay is too large.
        std::string replay;
        replay.resize(limits.maxBytes + 1);
        std::cin.read(replay.data(), static_cast<std::streamsize>(replay.size()));
        replay.resize(static_cast<size_t>(std::cin.gcount()));
        std::cout.flush();
        const int answerFd = dup(STDOUT_FILENO);
        if (answerFd >= 0) {
            if (FILE* file = fdopen(answerFd, "w")) {
                gAnswer = file;
                dup2(STDERR_FILENO, STDOUT_FILENO);
            }
        }
        return verify(replay, limits, assetDir);
    } catch (const std::exception& failure) {
        std::cerr << "zelvoria-verify: " << failure.what() << "\n";
        return 1;
    }
}
