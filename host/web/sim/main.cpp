// The runner in a page: the page fetches a script (?script=URL) and the pack, and zelvoria_sim_run
// plays the script through host/sim's own reader and session, as zelvoria-sim does, returning
// every answer line. The page writes them into <pre id="sim-output">.

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "PageSimBackend.h"
#include "ScriptParser.h"
#include "ScriptTokenizer.h"
#include "SimJson.h"
#include "SimOptions.h"
#include "SimSession.h"

namespace {

std::string errorLine(const std::string& message, int line) {
    return jsonLine(SimJson{{"error", message}, {"line", line}}) + "\n";
}

// Plays `script` line by line as zelvoria-sim's runScript does; the answers land in `out`.
int play(const std::string& script, SimSession& session, std::ostream& out) {
    std::istringstream in(script);
    std::string text;
    int number = 0;
    std::vector<std::string> words;
    while (std::getline(in, text)) {
        ++number;
        std::string error;
        if (!ScriptTokenizer::split(text, &words, &error)) {
            out << errorLine(error, number);
            return 2;
        }
        if (words.empty()) {
            continue;
        }
        SimCommand command;
        if (!ScriptParser::parse(words, &command, &error)) {
            out << errorLine(error, number);
            return 2;
        }
        switch (session.execute(command, &error)) {
            case SimSession::Outcome::Done:
                break;
            case SimSession::Outcome::ScriptError:
                out << errorLine(error, number);
                return 2;
            case SimSession::Outcome::Failure:
                std::fprintf(stderr, "zelvoria-sim: line %d: %s\n", number, error.c_str());
                return 1;
        }
    }
    return 0;
}

}  // namespace

extern "C" {

// Plays the script over the pack in /pack. Returns the answers (malloc'd, the caller frees it);
// *status is the runner's exit status.
EMSCRIPTEN_KEEPALIVE char* zelvoria_sim_run(const char* script, int* status) {
    SimOptions options;
    options.assetDir = "/pack";
    std::ostringstream out;
    {
        SimSession session(options, out, std::make_unique<PageSimBackend>());
        std::string error;
        if (!session.start(&error)) {
            std::fprintf(stderr, "zelvoria-sim: %s\n", error.c_str());
            *status = 1;
        } else {
            *status = play(script, session, out);
        }
        session.finish();
    }
    const std::string text = out.str();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // extern "C"

int main() {
    return 0;
}
