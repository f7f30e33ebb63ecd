// The board's reading of a submitted replay: any bytes as a replay. It never crashes, every
// refusal carries its reason, and whatever it lets through the runner's own reader reads line by
// line as nothing but a player's input, so that the rules can never be narrower than what the
// verifier then plays.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ReplayRules.h"
#include "ScriptParser.h"
#include "ScriptTokenizer.h"

namespace {

bool playersInput(SimCommand::Kind kind) {
    using Kind = SimCommand::Kind;
    switch (kind) {
        case Kind::Window:
        case Kind::Clock:
        case Kind::StoreSet:
        case Kind::Scene:
        case Kind::Run:
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Tap:
        case Kind::KeyBack:
        case Kind::KeyMenu:
        case Kind::Background:
        case Kind::Foreground:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReplayRules::Limits limits;
    limits.maxBytes = 64 * 1024;
    ReplayRules::Start start;
    std::string error;
    if (!ReplayRules::check(text, limits, &start, &error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (start.chara < 0 || start.chara > 1 || start.frames < 0 || start.frames > limits.maxFrames) {
        __builtin_trap();
    }
    std::istringstream script(text);
    std::string line;
    while (std::getline(script, line)) {
        std::vector<std::string> words;
        if (!ScriptTokenizer::split(line, &words, &error)) {
            __builtin_trap();
        }
        if (words.empty()) {
            continue;
        }
        SimCommand command;
        if (!ScriptParser::parse(words, &command, &error) || !playersInput(command.kind)) {
            __builtin_trap();
        }
    }
    return 0;
}
