/*
 * Reads a runner script into a list of commands and plays it against the engine frame by frame.
 * load checks each line and keeps the commands with their line numbers; playFrame then walks that
 * list, passing commands to execute until a Run command supplies frames to pass. next_,
 * framesLeft_ and launched_ carry the position from one call to the next. The engine is reached
 * through the shared Director, so the commands act on whichever scene is running at that moment.
 */
#include "ReplayPlayer.h"

#include <sstream>

#include "FrameClock.h"
#include "RegularFile.h"
#include "ScriptNumber.h"
#include "ScriptParser.h"
#include "ScriptTokenizer.h"
#include "app/AppLifecycle.h"
#include "app/InAppBillingManager.h"
#include "app/SceneCatalog.h"
#include "engine/core/Director.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/store/SettingsStore.h"

using Kind = SimCommand::Kind;

namespace {

// What the window cannot do of the runner's language, and why.
const char* unplayable(Kind kind) {
    switch (kind) {
        case Kind::Throw:
        case Kind::Autoplay:
            return "is the runner's own player; the window replays only recorded input";
        case Kind::ServerOn:
        case Kind::ServerOff:
        case Kind::ServerSilent:
        case Kind::ServerTime:
        case Kind::ServerDay:
        case Kind::ServerReply:
            return "drives the runner's own server; the window's server answers from the clock";
        default:
            return nullptr;
    }
}

// Brings in a scene that is still waiting to start, with a step of zero time. Without it, a touch
// or key that follows `scene` in the script before any frames would reach the scene being left.
void settle() {
    engine::Director* director = engine::Director::instance();
    if (director->nextScene()) {
        // As the runner does: the scene named is the one running before the next frame.
        director->stepFrame(0);
    }
}

}  // namespace

bool ReplayPlayer::load(const std::string& path, ReplayPlayer* player, std::string* error) {
    // An hour in the window records a few megabytes.
    constexpr std::size_t kLimit = 64 << 20;
    std::string text;
    std::string why;
    switch (RegularFile::read(path, kLimit, &text, &why)) {
        case RegularFile::Outcome::Read:
            break;
        case RegularFile::Outcome::Missing:
            *error = path + ": no such file";
            return false;
        case RegularFile::Outcome::Refused:
            *error = path + ": " + why;
            return false;
    }
    std::istringstream in(text);
    // Built apart and moved into *player only at the end, so a script refused halfway leaves the
    // caller's player as it was.
    ReplayPlayer result;
    result.path_ = path;
    std::string line;
    int number = 0;
    bool started = false;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so that messages give the line as an editor
        // shows it.
        ++number;
        std::vector<std::string> words;
        std::string reason;
        if (!ScriptTokenizer::split(line, &words, &reason)) {
            *error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        if (words.empty()) {
            continue;
        }
        SimCommand command;
        if (!ScriptParser::parse(words, &command, &reason)) {
            *error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        // Refused while loading, since playFrame would otherwise pass over such a command
        // silently, as execute does with a query, and the game would run differently from the
        // script.
        if (const char* why = unplayable(command.kind)) {
            *error = path + ":" + std::to_string(number) + ": " + words.front() + " " + why;
            return false;
        }
        // Not queued as a command: the size has to be known before launch, so the caller reads it
        // from frameWide and frameHigh. If several come before the start, the last one counts.
        if (command.kind == Kind::Window) {
            if (started) {
                *error = path + ":" + std::to_string(number) +
                         ": window: the size is fixed once the game has started";
                return false;
            }
            result.frameWide_ = static_cast<int>(command.numbers[0]);
            result.frameHigh_ = static_cast<int>(command.numbers[1]);
            continue;
        }
        started = started || command.kind == Kind::Launch || command.kind == Kind::Scene;
        result.commands_.push_back(std::move(command));
        // Kept in step with commands_: the same index gives a command and its line, which
        // playFrame needs for its messages.
        result.lines_.push_back(number);
    }
    *player = std::move(result);
    return true;
}

// Passes exactly one frame per successful call. With `frames 2`, a touch and `frames 1`, the first
// call loads 2 and passes one frame, the second passes the other, and the third runs the touch,
// loads 1 and passes it. Commands after the last frames run in the call that returns false; *error
// is written only when a command fails, which tells a failure from the plain end.
bool ReplayPlayer::playFrame(FrameClock* clock, const std::function<void()>& launch,
                             const std::function<void()>& passFrame, std::string* error) {
    while (framesLeft_ == 0) {
        if (next_ >= commands_.size()) {
            return false;
        }
        // Advanced before the command runs, so no command is played twice.
        const size_t at = next_++;
        const SimCommand& command = commands_[at];
        if (command.kind == Kind::Run) {
            // A count of 0 keeps the loop going to the next command without passing a frame.
            framesLeft_ = command.frames;
            continue;
        }
        std::string reason;
        if (!execute(command, clock, launch, &reason)) {
            *error = path_ + ":" + std::to_string(lines_[at]) + ": " + reason;
            // Moves to the end, so that finished() becomes true and a later call does not play on
            // past the failed command.
            next_ = commands_.size();
            return false;
        }
    }
    if (!launched_) {
        // Frames before the game starts still move the clock, as in the runner.
        clock->framePassed();
    } else {
        passFrame();
    }
    --framesLeft_;
    return true;
}

bool ReplayPlayer::execute(const SimCommand& command, FrameClock* clock, const std::function<void()>& launch,
                           std::string* error) {
    engine::Director* director = engine::Director::instance();
    switch (command.kind) {
        case Kind::Clock:
            clock->set(command.numbers[0]);
            return true;
        case Kind::Rand:
            // The numbers are queued as whole ints for the random source, in script order.
            director->random().queue(std::vector<int>(command.numbers.begin(), command.numbers.end()));
            return true;
        case Kind::StoreSet: {
            engine::SettingsStore& store = director->store();
            const std::string& key = command.words[0];
            const std::string& value = command.words[1];
            if (command.storeType == SimCommand::StoreType::Bool) {
                // Anything but the exact word "true" is stored as false.
                store.setBool(key, value == "true");
            } else if (command.storeType == SimCommand::StoreType::Int) {
                store.setInt(key, static_cast<int>(ScriptNumber::integer(value).value_or(0)));
            } else {
                store.setString(key, value);
            }
            store.flush();
            return true;
        }
        case Kind::Launch:
            if (launched_) {
                *error = "launch: the game has already started";
                return false;
            }
            // Set whether the start comes from `launch` or `scene`. It makes a later `launch` an
            // error, and makes playFrame use passFrame instead of only moving the clock.
            launched_ = true;
            launch();
            settle();
            return true;
        case Kind::Scene: {
            // A script may open with `scene` alone: the library is started first, its own first
            // scene is settled, and then the named scene replaces it. Later `scene` commands skip
            // the start.
            if (!launched_) {
                launched_ = true;
                launch();
                settle();
            }
            std::string reason;
            engine::RefPtr<engine::Scene> scene = SceneCatalog::create(command.words, &reason);
            if (!scene) {
                *error = "scene: " + reason;
                return false;
            }
            director->replaceScene(scene);
            settle();
            return true;
        }
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Tap: {
            // Positions are resolved against the window size at the time of playing, not while
            // loading, when the engine may not have been started yet.
            const engine::Size window = director->winSize();
            const float x = static_cast<float>(command.x.resolve(window.width, window.height));
            const float y = static_cast<float>(command.y.resolve(window.width, window.height));
            engine::TouchDispatcher& touches = director->touchDispatcher();
            // A tap is a press and a release at the same point with no frame between them, so it
            // passes through the first and last of these three tests.
            if (command.kind == Kind::Down || command.kind == Kind::Tap) {
                touches.touchesBegan(x, y);
            }
            if (command.kind == Kind::Move) {
                touches.touchesMoved(x, y);
            }
            if (command.kind == Kind::Up || command.kind == Kind::Tap) {
                touches.touchesEnded(x, y);
            }
            return true;
        }
        case Kind::KeyBack:
            director->keypadDispatcher().dispatchBack();
            return true;
        case Kind::KeyMenu:
            director->keypadDispatcher().dispatchMenu();
            return true;
        case Kind::Background:
            appDidEnterBackground();
            return true;
        case Kind::Foreground:
            appWillEnterForeground();
            return true;
        case Kind::PurchaseOk:
            InAppBillingManager::onSuccess(command.words[0]);
            return true;
        case Kind::PurchaseCancel:
            InAppBillingManager::onCancel();
            return true;
        default:
            // A query: there is nobody to answer it in the window.
            return true;
    }
}
