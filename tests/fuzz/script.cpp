// The runner's script reader: any bytes as a script, line by line through the tokenizer and the
// parser, as the runner reads them. It never crashes, and every refusal carries a message.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptParser.h"
#include "ScriptTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(script, line)) {
        std::vector<std::string> words;
        std::string error;
        if (!ScriptTokenizer::split(line, &words, &error)) {
            if (error.empty()) {
                __builtin_trap();
            }
            continue;
        }
        if (words.empty()) {
            continue;
        }
        SimCommand command;
        if (!ScriptParser::parse(words, &command, &error) && error.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
