/*
 * Turns the words of a script line into a SimCommand by way of one table. parse() joins the
 * command's name from one or two words, finds its row in entries(), checks the operand count and
 * then lets the row's reader check and store the operands. Readers rely on that count check and
 * index their arguments without testing the size. Their messages leave out the command's name,
 * which parse() puts in front.
 */
#include "ScriptParser.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "ScriptNumber.h"

namespace {

using Kind = SimCommand::Kind;
using Args = std::vector<std::string>;

// Bounds that keep a typo from asking for an endless run or a picture of gigabytes.
constexpr int64_t kMaxWindowSide = 8192;
// Seven days is 604800 seconds, or 36288000 frames at 60 a second.
constexpr double kMaxSeconds = 7 * 24 * 3600;
constexpr int64_t kMaxRandom = 0x7FFFFFFF;
// 2 to the power 40, which is 1099511627776 seconds.
constexpr int64_t kMaxEpoch = int64_t{1} << 40;

// One row of the command table: how a command is named, how many operands it takes and how they
// are read.
struct Entry {
    // Two words are joined by a single space, since parse() compares the whole name exactly.
    const char* name;      // one or two words
    const char* operands;  // as shown in errors and --help
    size_t minArgs;
    size_t maxArgs;  // SIZE_MAX: any number
    Kind kind;
    // Reads the operands into the command; null when the command has none.
    std::function<bool(const Args&, SimCommand*, std::string*)> read;
};

// Reads a whole number with both bounds included. On failure *out keeps its old value and the
// message names the operand by `what`.
bool integerIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t* out,
               std::string* error) {
    std::optional<int64_t> value = ScriptNumber::integer(word);
    if (!value || *value < low || *value > high) {
        *error = std::string(what) + " must be an integer from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", got '" + word + "'";
        return false;
    }
    *out = *value;
    return true;
}

// Converts seconds to the nearest whole number of frames: 0.25 gives 15, 0.01 gives 0.6 and so 1,
// and 0.008 gives 0.48 and so 0. A short positive time can therefore mean no frame at all.
bool seconds(const std::string& word, int64_t* frames, std::string* error) {
    std::optional<double> value = ScriptNumber::real(word);
    if (!value || *value < 0 || *value > kMaxSeconds) {
        *error = "SECONDS must be a number from 0 to " + std::to_string(static_cast<int64_t>(kMaxSeconds)) +
                 ", got '" + word + "'";
        return false;
    }
    *frames = std::llround(*value * 60.0);
    return true;
}

// Reads both coordinates before judging either, and stores them only when both are good. The
// message quotes the first bad one: the second word is shown only if the first was read.
bool point(const Args& args, SimCommand* command, std::string* error) {
    std::optional<Coordinate> x = Coordinate::parse(args[0]);
    std::optional<Coordinate> y = Coordinate::parse(args[1]);
    if (!x || !y) {
        *error =
            "a coordinate is a number of points or a fraction of the window such as 0.5w or 0.27h, at most "
            "1000000, got '" +
            (x ? args[1] : args[0]) + "'";
        return false;
    }
    command->x = *x;
    command->y = *y;
    return true;
}

// Shared by `clock` and `server time`; the kind set from the table row tells them apart.
bool epoch(const Args& args, SimCommand* command, std::string* error) {
    int64_t value = 0;
    if (!integerIn(args[0], 0, kMaxEpoch, "EPOCH", &value, error)) {
        return false;
    }
    command->numbers = {value};
    return true;
}

// Takes the operands as they are, for commands whose only check is the operand count.
bool words(const Args& args, SimCommand* command, std::string*) {
    command->words = args;
    return true;
}

// Checks the value against its type but keeps it as text, with the type in storeType. Whoever runs
// the command has to convert the text according to that type.
bool storeSet(const Args& args, SimCommand* command, std::string* error) {
    const std::string& type = args[1];
    const std::string& value = args[2];
    if (type == "bool") {
        command->storeType = SimCommand::StoreType::Bool;
        if (value != "true" && value != "false") {
            *error = "a bool value is true or false, got '" + value + "'";
            return false;
        }
    } else if (type == "int") {
        command->storeType = SimCommand::StoreType::Int;
        // Parsed only for the range check, so that the text kept in the command is known to fit an
        // int.
        int64_t unused = 0;
        if (!integerIn(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                       "an int value", &unused, error)) {
            return false;
        }
    } else if (type == "string") {
        command->storeType = SimCommand::StoreType::String;
    } else {
        *error = "the type is bool, int or string, got '" + type + "'";
        return false;
    }
    // The type word is dropped here, which leaves the key at index 0 and the value at index 1.
    command->words = {args[0], value};
    return true;
}

// Splits the operands by type: path and body go to words 0 and 1, and the status between them goes
// to numbers.
bool serverReply(const Args& args, SimCommand* command, std::string* error) {
    if (args[0].empty() || args[0].front() != '/') {
        *error = "PATH must start with '/', got '" + args[0] + "'";
        return false;
    }
    int64_t status = 0;
    if (!integerIn(args[1], 100, 599, "STATUS", &status, error)) {
        return false;
    }
    command->words = {args[0], args[2]};
    command->numbers = {status};
    return true;
}

// Splits a path at its slashes into steps and checks each one. "@enemyLayer/1003" becomes
// "@enemyLayer" and "1003"; without an operand the list stays empty.
bool treePath(const Args& args, SimCommand* command, std::string* error) {
    command->words.clear();
    if (args.empty()) {
        return true;
    }
    const std::string& path = args[0];
    size_t start = 0;
    while (true) {
        // For "36/0" the slash is at 2, giving "36"; the next round starts at 3, finds no slash
        // and takes "0" as the last step. An empty step, as in "36/" or "36//0", is not an integer
        // and is refused.
        size_t slash = path.find('/', start);
        std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The list is empty only before the first step has been stored, so it serves as the
        // first-step test. A bare "@" has no name after it and fails.
        bool first = command->words.empty();
        bool named = first && step.size() > 1 && step.front() == '@';
        if (!named && !ScriptNumber::integer(step)) {
            *error = "bad path '" + path + "': each step is a child's tag, and only the first may be @field";
            return false;
        }
        command->words.push_back(step);
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

// The table is built on the first call and kept. parse() takes the first row whose name matches,
// so names must be unique, and the row order is also the order of the choices listed in a group's
// error.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = {
        {"window", "W H", 2, 2, Kind::Window,
         [](const Args& a, SimCommand* c, std::string* e) {
             int64_t w = 0;
             int64_t h = 0;
             if (!integerIn(a[0], 1, kMaxWindowSide, "W", &w, e) ||
                 !integerIn(a[1], 1, kMaxWindowSide, "H", &h, e)) {
                 return false;
             }
             c->numbers = {w, h};
             return true;
         }},
        {"clock", "EPOCH", 1, 1, Kind::Clock, epoch},
        {"rand", "N [N ...]", 1, SIZE_MAX, Kind::Rand,
         [](const Args& a, SimCommand* c, std::string* e) {
             for (const std::string& word : a) {
                 int64_t value = 0;
                 if (!integerIn(word, 0, kMaxRandom, "N", &value, e)) {
                     return false;
                 }
                 // Appending works because parse() hands the reader a freshly reset command.
                 c->numbers.push_back(value);
             }
             return true;
         }},
        {"store set", "KEY bool|int|string VALUE", 3, 3, Kind::StoreSet, storeSet},
        {"store get", "KEY", 1, 1, Kind::StoreGet, words},
        {"store dump", "", 0, 0, Kind::StoreDump, nullptr},
        {"server on", "", 0, 0, Kind::ServerOn, nullptr},
        {"server off", "", 0, 0, Kind::ServerOff, nullptr},
        {"server silent", "", 0, 0, Kind::ServerSilent, nullptr},
        {"server time", "EPOCH", 1, 1, Kind::ServerTime, epoch},
        {"server day", "TEXT", 1, 1, Kind::ServerDay, words},
        {"server reply", "PATH STATUS BODY", 3, 3, Kind::ServerReply, serverReply},
        {"launch", "", 0, 0, Kind::Launch, nullptr},
        {"scene", "NAME [ARGS]", 1, SIZE_MAX, Kind::Scene, words},
        {"run", "SECONDS", 1, 1, Kind::Run,
         [](const Args& a, SimCommand* c, std::string* e) { return seconds(a[0], &c->frames, e); }},
        {"frames", "N", 1, 1, Kind::Run,
         [](const Args& a, SimCommand* c, std::string* e) {
             // The same kind and the same upper limit as `run`, but counted directly in frames.
             return integerIn(a[0], 0, static_cast<int64_t>(kMaxSeconds) * 60, "N", &c->frames, e);
         }},
        {"down", "X Y", 2, 2, Kind::Down, point},
        {"move", "X Y", 2, 2, Kind::Move, point},
        {"up", "X Y", 2, 2, Kind::Up, point},
        {"tap", "X Y", 2, 2, Kind::Tap, point},
        {"throw", "X Y", 2, 2, Kind::Throw, point},
        {"key back", "", 0, 0, Kind::KeyBack, nullptr},
        {"key menu", "", 0, 0, Kind::KeyMenu, nullptr},
        {"background", "", 0, 0, Kind::Background, nullptr},
        {"foreground", "", 0, 0, Kind::Foreground, nullptr},
        {"purchase ok", "PRODUCT_ID", 1, 1, Kind::PurchaseOk, words},
        {"purchase cancel", "", 0, 0, Kind::PurchaseCancel, nullptr},
        {"autoplay", "SECONDS", 1, 1, Kind::Autoplay,
         [](const Args& a, SimCommand* c, std::string* e) { return seconds(a[0], &c->frames, e); }},
        {"echo", "TEXT", 1, 1, Kind::Echo, words},
        {"tree", "[PATH]", 0, 1, Kind::Tree, treePath},
        {"state", "", 0, 0, Kind::State, nullptr},
        {"log", "", 0, 0, Kind::Log, nullptr},
        {"shot", "FILE.png", 1, 1, Kind::Shot,
         [](const Args& a, SimCommand* c, std::string* e) {
             const std::string& file = a[0];
             // At least five characters means that ".png" alone, with no name before it, is
             // refused. The comparison is case sensitive, so "a.PNG" is refused too.
             if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) {
                 *e = "the picture's file name must end in .png, got '" + file + "'";
                 return false;
             }
             c->words = {file};
             return true;
         }},
    };
    return table;
}

// Tells which first words need a second one. A new two-word command with another first word must
// be added here, or parse() would look up the first word alone and call it unknown.
bool isGroup(const std::string& word) {
    return word == "store" || word == "server" || word == "key" || word == "purchase";
}

}  // namespace

// Needs at least one word in the line, since line[0] is read at once. *command is meaningful only
// when this returns true: a reader that fails may leave it partly filled.
bool ScriptParser::parse(const std::vector<std::string>& line, SimCommand* command, std::string* error) {
    std::string name = line[0];
    size_t nameWords = 1;
    if (isGroup(line[0])) {
        if (line.size() < 2) {
            std::string choices;
            for (const Entry& entry : entries()) {
                std::string_view full = entry.name;
                // The space is part of the comparison, so only two-word names of this group match.
                // For "key" the choices become "back, menu".
                if (full.substr(0, line[0].size() + 1) == line[0] + " ") {
                    choices += (choices.empty() ? "" : ", ") + std::string(full.substr(line[0].size() + 1));
                }
            }
            *error = line[0] + ": expected one of " + choices;
            return false;
        }
        name += " " + line[1];
        nameWords = 2;
    }
    for (const Entry& entry : entries()) {
        if (name != entry.name) {
            continue;
        }
        // The operands are what follows the name: "store set k int 5" has a two-word name and
        // leaves "k", "int" and "5".
        Args args(line.begin() + static_cast<std::ptrdiff_t>(nameWords), line.end());
        if (args.size() < entry.minArgs || args.size() > entry.maxArgs) {
            *error = name + ": expected " +
                     (entry.operands[0] ? std::string(entry.operands) : "no operands") + ", got " +
                     std::to_string(args.size()) + " operand" + (args.size() == 1 ? "" : "s");
            // A command with a single operand most likely got an unquoted text, as in `echo hello
            // world`, which counts as two operands.
            if (entry.maxArgs == 1 && args.size() > 1) {
                *error += " (quote a text with spaces)";
            }
            return false;
        }
        *command = SimCommand{};
        // The kind is set here for every row, so commands without a reader are complete at this
        // point.
        command->kind = entry.kind;
        if (entry.read && !entry.read(args, command, error)) {
            *error = name + ": " + *error;
            return false;
        }
        return true;
    }
    *error = "unknown command '" + name + "'";
    return false;
}

// This text is written by hand and not built from entries(), so a new or changed command needs its
// line edited here as well.
const char* ScriptParser::usage() {
    return R"(  window W H                       frame size of the device (before launch; default 640 1280)
  clock EPOCH                      device wall clock in seconds since 1970; it then follows simulated time
  rand N [N ...]                   the next draws of the game's random generator
  store set KEY bool|int|string V  writes a saved-state key
  store get KEY                    prints {"store": KEY, "type": T, "value": V} or {"store": KEY, "absent": true}
  store dump                       prints {"store": {KEY: V, ...}}
  server on|off|silent             the embedded game server answers / refuses connections / never answers
  server time EPOCH                the time endpoint answers EPOCH, advancing with simulated time
  server day TEXT                  the day endpoint answers TEXT
  server reply PATH STATUS BODY    that path answers so until the next server command for it
  launch                           starts the game as the host does (the first scene runs)
  scene NAME [ARGS]                replaces the running scene at once with a fresh one
  run SECONDS / frames N           advances simulated time in frames of 1/60 s
  down|move|up|tap X Y             touch events; X and Y in points or as 0.5w, 0.27h
  throw X Y                        touch down on the heroine, release at X Y
  key back|menu                    the Android back or menu key
  background / foreground          the app leaves / returns to the screen
  purchase ok ID / purchase cancel a store purchase result arrives
  autoplay SECONDS                 every 0.25 s, throws at the lowest visible enemy
  echo TEXT                        prints {"echo": TEXT}
  tree [PATH]                      prints {"tree": NODE}; PATH such as 36/0 or @enemyLayer/1003
  state                            prints {"state": {...}}, the running layer's fields
  log                              prints {"log": [EVENT, ...]}, what happened since the last log
  shot FILE.png                    renders the current frame to a PNG; prints {"shot": FILE, "w": W, "h": H}
)";
}
