/*
 * Runs script commands against the game on a headless platform and prints the answers as JSON
 * lines. start builds the platform and hooks the recorders for audio, message boxes, missing
 * files, host calls and requests to log_; execute then dispatches each command to a helper or
 * straight to the game. Frames pass only in advanceFrames, which keeps the log's time, the device
 * clock, the shown scene and the server's time in step after each one. The director is shared by
 * the whole process, so finish has to undo what start installed there, in a fixed order.
 */
#include "SimSession.h"

#include <iostream>
#include <limits>
#include <optional>
#include <typeinfo>

#include "NodeJson.h"
#include "ScriptNumber.h"
#include "app/AppLifecycle.h"
#include "app/InAppBillingManager.h"
#include "app/SceneCatalog.h"
#include "app/ServerClock.h"
#include "engine/assets/FontRasterizer.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/TransitionScene.h"
#include "engine/core/View.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteStore.h"

namespace {

using Kind = SimCommand::Kind;
using Outcome = SimSession::Outcome;

// The autoplayer's rhythm: one throw every 15 frames (0.25 s of simulated time).
constexpr int64_t kAutoplayFrames = 15;

engine::Director* director() {
    return engine::Director::instance();
}

// Fills *error and gives the matching outcome, so that a caller can report and return in one
// statement. Outcome::Failure is returned directly where the surroundings, not the script, let a
// command down.
Outcome scriptError(std::string* error, std::string message) {
    *error = std::move(message);
    return Outcome::ScriptError;
}

// What a scene shows: the game's screens are plain scenes holding their layer, so the layer's
// class names the screen.
std::string sceneClass(const engine::Scene& scene) {
    std::string name = scene.className();
    // A plain scene with no children has nothing better to offer and is reported as "Scene".
    if (name == "Scene" && !scene.children().empty()) {
        return scene.children().front()->className();
    }
    return name;
}

// Turns the store's text into the JSON type of its entry: a Bool holding "true" becomes true and
// any other text false.
SimJson storeValue(const engine::SettingsStore::Entry& entry) {
    switch (entry.type) {
        case engine::SettingsStore::Type::Bool:
            return entry.value == "true";
        case engine::SettingsStore::Type::Int:
            // An Int entry whose text does not read as a number is printed as that text, so the
            // query shows what is really stored.
            if (std::optional<int64_t> number = ScriptNumber::integer(entry.value)) {
                return *number;
            }
            return entry.value;
        case engine::SettingsStore::Type::String:
            break;
    }
    return entry.value;
}

// A node's position is relative to its parent, so the parent does the conversion; without a parent
// the position is already in world space.
engine::Vec2 worldPosition(const engine::Node& node) {
    return node.parent() ? node.parent()->convertToWorldSpace(node.position()) : node.position();
}

}  // namespace

SimSession::SimSession(SimOptions options, std::ostream& out, std::unique_ptr<engine::SdlBackend> sdl)
    : options_(std::move(options)), out_(out), sdl_(std::move(sdl)) {}

SimSession::~SimSession() {
    // Does nothing when finish was already called, as started_ is false by then.
    finish();
}

bool SimSession::start(std::string* error) {
    // finish gives the backend away for good, so a finished session cannot be started again.
    if (!sdl_) {
        *error = "the session has no SDL backend (it was finished)";
        return false;
    }
    if (!options_.storeFile.empty()) {
        std::unique_ptr<engine::SqliteStore> opened = engine::SqliteStore::open(options_.storeFile);
        // A failed open is told but does not end the run: the store is still handed to the
        // platform. The message goes to standard error, apart from the JSON lines.
        if (!opened->openReport().ok) {
            std::cerr << "zelvoria-sim: store: " << opened->openReport().message << "\n";
        }
        fileStore_ = std::move(opened);
    }
    // The platform gets a bare pointer, null when no store file was named. fileStore_ keeps
    // ownership and must outlive the platform.
    platform_ = std::make_unique<engine::HeadlessPlatform>(options_.assetDir, fileStore_.get());
    // Until a `clock` command sets another epoch, advanceFrames counts on from the platform's own
    // starting time.
    clockEpoch_ = platform_->clock().now();
    director()->setImageDecoder(&sdl_->images());
    director()->setFontRasterizer(&sdl_->fonts());
    // The runner draws only for `shot`: a picture's size comes from its header when it is loaded,
    // its pixels are decoded when a shot first draws it.
    director()->textureCache().setDecodeOnFirstDraw(true);
    // From here on finish() has something to take down, even if the server fails to start.
    started_ = true;

    // Each event carries only the fields that mean something for its operation. "file" is left out
    // when empty, except for playBackgroundMusic, which shows it regardless; "loop" and "value"
    // belong to the music start and the two volume setters.
    platform_->audio().setListener([this](const engine::RecordingAudioEngine::Record& record) {
        SimJson event{{"audio", record.op}};
        if (!record.file.empty() || record.op == "playBackgroundMusic") {
            event["file"] = record.file;
        }
        if (record.op == "playBackgroundMusic") {
            event["loop"] = record.loop;
        }
        if (record.op == "setBackgroundMusicVolume" || record.op == "setEffectsVolume") {
            event["value"] = jsonNumber(record.value);
        }
        // Logged before the file check, so a "missing" event follows the audio event that caused
        // it.
        log_.add(std::move(event));
        // The recording engine opens no file, so the runner looks for the sounds the game asks
        // for itself, as the pictures' loaders do for theirs.
        bool asksForFile = record.op.rfind("preload", 0) == 0 || record.op.rfind("play", 0) == 0;
        // rfind with position 0 tests for a prefix: "playBackgroundMusic" passes,
        // "setEffectsVolume" does not.
        if (asksForFile && !record.file.empty()) {
            // The file system is asked once per name and the answer kept, as a game may play the
            // same effect many times. A file that appears later in the run still counts as
            // missing.
            auto found = soundFound_.find(record.file);
            if (found == soundFound_.end()) {
                found = soundFound_.emplace(record.file, director()->fileSystem().exists(record.file)).first;
            }
            if (!found->second) {
                director()->diagnostics().reportMissing(record.file);
            }
        }
    });
    platform_->messageBox().setListener([this](const engine::RecordingMessageBox::Record& box) {
        log_.add({{"msgbox", box.text}, {"title", box.title}});
    });
    director()->diagnostics().setSink([this](const std::string& name) {
        log_.add({{"missing", name}});
        std::cerr << "zelvoria-sim: missing: " << name << "\n";
    });
    setHostServices(&host_);

    // The message is built from what the server left in *error, so `error` must not be null.
    if (!server_.start(error)) {
        *error = "the game server did not start: " + *error;
        return false;
    }
    // The port is known only once the server has started, so the game learns its address here and
    // not earlier.
    setServerBaseUrl(server_.baseUrl());
    setRequestObserver([this](const std::string& url, bool ok) {
        // The port is a different free one in every run: the path alone keeps logs comparable.
        std::string shown = url;
        const std::string base = server_.baseUrl();
        // Only a URL that begins with the embedded server's base is shortened; a request to any
        // other place is logged whole.
        if (shown.compare(0, base.size(), base) == 0) {
            shown.erase(0, base.size());
        }
        log_.add({{"http", shown}, {"ok", ok}});
    });
    // Without this the server would answer time 0 until the first frame or command moved it.
    tickServer();
    return true;
}

// The order matters: the callback into this session and the server's threads go first, then the
// renderer made by the backend, then the platform, and only then the backend and the store that
// the platform was using.
void SimSession::finish() {
    if (!started_) {
        return;
    }
    started_ = false;
    // The observer holds `this` and uses server_ and log_, so it must not outlive them.
    setRequestObserver(nullptr);
    server_.stop();
    renderer_.reset();
    director()->textureCache().setDecodeOnFirstDraw(false);
    // The platform resets the director while everything the scenes may still call is alive.
    platform_.reset();
    // Cleared only if the director still points at this session's decoder; one installed by
    // somebody else stays. The comparison needs sdl_, so the backend is released after both
    // checks.
    if (director()->imageDecoder() == &sdl_->images()) {
        director()->setImageDecoder(nullptr);
    }
    if (director()->fontRasterizer() == &sdl_->fonts()) {
        director()->setFontRasterizer(nullptr);
    }
    sdl_.reset();
    setHostServices(nullptr);
    // Last, because the platform held a bare pointer to it.
    fileStore_.reset();
}

SimSession::Outcome SimSession::execute(const SimCommand& command, std::string* error) {
    switch (command.kind) {
        case Kind::Window:
            if (launched_) {
                return scriptError(error, "window: the window size is fixed once the game has started");
            }
            // Only noted here; launch hands the size to the game.
            windowWidth_ = static_cast<int>(command.numbers[0]);
            windowHeight_ = static_cast<int>(command.numbers[1]);
            return Outcome::Done;
        case Kind::Clock:
            clockEpoch_ = command.numbers[0];
            // Later frames count whole seconds from this frame, not from the start of the run.
            clockSetAtFrame_ = frames_;
            platform_->clock().set(clockEpoch_);
            // The server answers from the device clock unless its own time was fixed, so it has to
            // see the new epoch before the next frame.
            tickServer();
            return Outcome::Done;
        case Kind::Rand:
            director()->random().queue(std::vector<int>(command.numbers.begin(), command.numbers.end()));
            return Outcome::Done;
        case Kind::StoreSet:
        case Kind::StoreGet:
        case Kind::StoreDump:
            return store(command, error);
        case Kind::ServerOn:
        case Kind::ServerOff:
        case Kind::ServerSilent:
        case Kind::ServerTime:
        case Kind::ServerDay:
        case Kind::ServerReply:
            return server(command, error);
        case Kind::Launch:
            // This also catches a `launch` after a `scene`, which starts the game by itself when
            // needed.
            if (launched_) {
                return scriptError(error, "launch: the game has already started");
            }
            return launch(error);
        case Kind::Scene:
            return showScene(command, error);
        case Kind::Run:
            advanceFrames(command.frames);
            return Outcome::Done;
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Tap:
            return touch(command, error);
        case Kind::Throw:
            return throwAt(command, error);
        case Kind::KeyBack:
            director()->keypadDispatcher().dispatchBack();
            return Outcome::Done;
        case Kind::KeyMenu:
            director()->keypadDispatcher().dispatchMenu();
            return Outcome::Done;
        case Kind::Background:
            appDidEnterBackground();
            return Outcome::Done;
        case Kind::Foreground:
            appWillEnterForeground();
            return Outcome::Done;
        case Kind::PurchaseOk:
            InAppBillingManager::onSuccess(command.words[0]);
            return Outcome::Done;
        case Kind::PurchaseCancel:
            InAppBillingManager::onCancel();
            return Outcome::Done;
        case Kind::Autoplay:
            return autoplay(command, error);
        case Kind::Echo:
            print({{"echo", command.words[0]}});
            return Outcome::Done;
        case Kind::Tree:
            return tree(command, error);
        case Kind::State:
            return state(error);
        case Kind::Log:
            print({{"log", log_.take()}});
            return Outcome::Done;
        case Kind::Shot:
            return shot(command, error);
    }
    // Each kind returns from its own case, so this is reached only by a kind added to the enum
    // without one.
    return scriptError(error, "command not handled");
}

SimSession::Outcome SimSession::launch(std::string*) {
    launched_ = true;
    // The window size is fixed from here on: `window` checks launched_ and refuses.
    rendererNativeInit(windowWidth_, windowHeight_);
    settleScene();
    // Logs the game's first scene at once, without waiting for a frame.
    pollScene();
    return Outcome::Done;
}

SimSession::Outcome SimSession::showScene(const SimCommand& command, std::string* error) {
    if (!launched_) {
        // The game's normal start runs first, so a first scene it brings up is logged before the
        // one named by the script.
        launch(error);
    }
    std::string reason;
    engine::RefPtr<engine::Scene> scene = SceneCatalog::create(command.words, &reason);
    // The scene that was running stays in place when the name or its arguments are refused.
    if (!scene) {
        return scriptError(error, "scene: " + reason);
    }
    director()->replaceScene(scene);
    settleScene();
    pollScene();
    return Outcome::Done;
}

// Writes go through the typed setters. Reads go through the list of entries, because the answer
// needs the stored type as well as the value.
SimSession::Outcome SimSession::store(const SimCommand& command, std::string* error) {
    engine::SettingsStore& settings = director()->store();
    if (command.kind == Kind::StoreSet) {
        const std::string& key = command.words[0];
        const std::string& value = command.words[1];
        switch (command.storeType) {
            case SimCommand::StoreType::Bool:
                settings.setBool(key, value == "true");
                break;
            case SimCommand::StoreType::Int:
                // The number is narrowed to the store's int; a text that does not read as an
                // integer would be stored as 0.
                settings.setInt(key, static_cast<int>(ScriptNumber::integer(value).value_or(0)));
                break;
            case SimCommand::StoreType::String:
                settings.setString(key, value);
                break;
        }
        // As a save the player already had: it survives the run when the store is a file.
        if (!settings.flush()) {
            // A driver that relies on the write must not go on as if it were kept.
            *error = "store set " + key + ": the write failed; " +
                     (options_.storeFile.empty() ? std::string("the store") : options_.storeFile) +
                     " does not hold it";
            return Outcome::Failure;
        }
        return Outcome::Done;
    }
    std::vector<engine::SettingsStore::Entry> entries = settings.entries();
    if (command.kind == Kind::StoreDump) {
        SimJson all = SimJson::object();
        for (const engine::SettingsStore::Entry& entry : entries) {
            all[entry.key] = storeValue(entry);
        }
        print({{"store", std::move(all)}});
        return Outcome::Done;
    }
    const std::string& key = command.words[0];
    for (const engine::SettingsStore::Entry& entry : entries) {
        if (entry.key == key) {
            print({{"store", key},
                   {"type", engine::SettingsStore::typeName(entry.type)},
                   {"value", storeValue(entry)}});
            return Outcome::Done;
        }
    }
    // A key that is not there is a normal answer, not an error, so a script can test for it.
    print({{"store", key}, {"absent", true}});
    return Outcome::Done;
}

SimSession::Outcome SimSession::server(const SimCommand& command, std::string* error) {
    bool ok = true;
    switch (command.kind) {
        case Kind::ServerOn:
            ok = server_.on(error);
            break;
        case Kind::ServerOff:
            ok = server_.off(error);
            break;
        case Kind::ServerSilent:
            ok = server_.silent(error);
            break;
        case Kind::ServerTime:
            // The current simulated second is passed along as the point from which the fixed time
            // starts to run.
            server_.time(command.numbers[0], simSeconds());
            break;
        case Kind::ServerDay:
            server_.day(command.words[0]);
            break;
        case Kind::ServerReply:
            server_.reply(command.words[0], static_cast<int>(command.numbers[0]), command.words[1]);
            break;
        default:
            break;
    }
    // After `server time` this keeps the given epoch, since no simulated time has passed since it
    // was set.
    tickServer();
    return ok ? Outcome::Done : Outcome::Failure;
}

SimSession::Outcome SimSession::touch(const SimCommand& command, std::string*) {
    engine::Size window = director()->winSize();
    // Before launch the window size comes from the script's `window` values, so fractions can be
    // resolved.
    if (!launched_) {
        window = engine::Size{static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)};
    }
    // For a window 320 points wide, "0.5w" gives 160, while a bare "0.5" stays half a point.
    float x = static_cast<float>(command.x.resolve(window.width, window.height));
    float y = static_cast<float>(command.y.resolve(window.width, window.height));
    engine::TouchDispatcher& touches = director()->touchDispatcher();
    switch (command.kind) {
        case Kind::Down:
            touches.touchesBegan(x, y);
            break;
        case Kind::Move:
            touches.touchesMoved(x, y);
            break;
        case Kind::Up:
            touches.touchesEnded(x, y);
            break;
        default:
            // A tap begins and ends with no frame between. For a press that lasts, a script uses
            // `down`, `run` and `up`.
            touches.touchesBegan(x, y);
            touches.touchesEnded(x, y);
            break;
    }
    return Outcome::Done;
}

SimSession::Outcome SimSession::throwAt(const SimCommand& command, std::string* error) {
    float fromX = 0;
    float fromY = 0;
    // The throw starts where the heroine stands now, so the script names only its target.
    if (!heroinePosition(&fromX, &fromY)) {
        return scriptError(error, "throw: the running layer has no heroine (field \"girl\")");
    }
    engine::Size window = director()->winSize();
    deliverThrow(fromX, fromY, static_cast<float>(command.x.resolve(window.width, window.height)),
                 static_cast<float>(command.y.resolve(window.width, window.height)));
    return Outcome::Done;
}

// Plays by throwing at the visible enemy nearest the bottom of the screen. Frames are counted from
// the start of the command: 31 frames give chances to throw at 0, 15 and 30. A chance with no
// enemy or no heroine is skipped, and the frames still pass.
SimSession::Outcome SimSession::autoplay(const SimCommand& command, std::string* error) {
    if (!launched_) {
        return scriptError(error, "autoplay: the game has not started");
    }
    for (int64_t frame = 0; frame < command.frames; ++frame) {
        if (frame % kAutoplayFrames == 0) {
            // Looked up afresh each time, because the game may have changed scenes since the last
            // throw.
            engine::Node* layer = runningLayer();
            engine::Node* enemies = layer ? layer->fieldNode("enemyLayer") : nullptr;
            float fromX = 0;
            float fromY = 0;
            if (enemies && heroinePosition(&fromX, &fromY)) {
                const engine::Node* lowest = nullptr;
                engine::Vec2 target;
                for (const engine::Node* enemy : enemies->children()) {
                    // The class name must match exactly; other children of the layer and hidden
                    // enemies are no targets.
                    if (!enemy->isVisible() || std::string(enemy->className()) != "EnemySprite") {
                        continue;
                    }
                    // Touches use world coordinates, while an enemy's position is relative to its
                    // layer.
                    engine::Vec2 at = enemies->convertToWorldSpace(enemy->position());
                    // The strict comparison keeps the first of equals: with heights 200, 120 and
                    // 120, the second child is the target.
                    if (!lowest || at.y < target.y) {
                        lowest = enemy;
                        target = at;
                    }
                }
                if (lowest) {
                    deliverThrow(fromX, fromY, target.x, target.y);
                }
            }
        }
        // The throw is delivered before this frame runs, so the game can react to it within the
        // frame.
        advanceFrames(1);
    }
    return Outcome::Done;
}

// Without a path the whole scene is printed. With one, the walk starts at the running layer:
// "@name" as the first step jumps to the node in that field, and every other step picks a child by
// its tag.
SimSession::Outcome SimSession::tree(const SimCommand& command, std::string* error) {
    engine::Scene* scene = currentScene();
    if (!scene) {
        return scriptError(error, "tree: no scene is running");
    }
    const engine::Node* node = scene;
    if (!command.words.empty()) {
        engine::Node* layer = runningLayer();
        if (!layer) {
            return scriptError(error, "tree: the running scene has no layer");
        }
        const engine::Node* at = layer;
        std::string walked;  // the steps taken so far, as written
        for (size_t i = 0; i < command.words.size(); ++i) {
            const std::string& step = command.words[i];
            // A later step beginning with "@" is read as a tag, fails as a number and ends in the
            // "no child" message.
            if (i == 0 && step.front() == '@') {
                at = layer->fieldNode(step.substr(1));
                if (!at) {
                    return scriptError(error, "tree: the running layer holds no node in its field \"" +
                                                  step.substr(1) + "\"");
                }
            } else {
                std::optional<int64_t> tag = ScriptNumber::integer(step);
                const engine::Node* child = nullptr;
                // Checked before the cast: on a 32-bit int, 4294967297 would wrap to 1 and pick
                // the wrong child.
                if (tag && *tag >= std::numeric_limits<int>::min() &&
                    *tag <= std::numeric_limits<int>::max()) {
                    child = at->getChildByTag(static_cast<int>(*tag));
                }
                if (!child) {
                    return scriptError(error,
                                       "tree: no child with tag " + step + " under " +
                                           (walked.empty() ? "the running layer" : "\"" + walked + "\""));
                }
                at = child;
            }
            // Joined with "/" so that a message can name the node where the walk stopped.
            walked += (walked.empty() ? "" : "/") + step;
        }
        node = at;
    }
    print({{"tree", NodeJson::describe(*node)}});
    return Outcome::Done;
}

SimSession::Outcome SimSession::state(std::string* error) {
    engine::Node* layer = runningLayer();
    if (!layer) {
        return scriptError(error, "state: no scene is running");
    }
    print({{"state", NodeJson::fields(*layer)}});
    return Outcome::Done;
}

SimSession::Outcome SimSession::shot(const SimCommand& command, std::string* error) {
    if (!currentScene()) {
        return scriptError(error, "shot: no scene is running");
    }
    // Taken from the view's frame size; with no view, both sides are 0.
    engine::Size frame = director()->view() ? director()->view()->frameSize() : engine::Size{};
    int width = static_cast<int>(frame.width);
    int height = static_cast<int>(frame.height);
    // Made at the first shot and reused, which works because the window size cannot change after
    // launch.
    if (!renderer_) {
        std::string reason;
        // A farm takes many shots and compares their pixels: the fast encoding saves most of a
        // shot's time and keeps every pixel.
        renderer_ = sdl_->createOffscreen(width, height, true, &reason);
        if (!renderer_) {
            *error = "shot: no offscreen renderer: " + reason;
            return Outcome::Failure;
        }
    }
    // Draws the scene as it stands; no simulated time passes.
    renderer_->renderFrame();
    const std::string& file = command.words[0];
    if (!renderer_->savePng(file)) {
        // An unwritable path counts as an error of the script that named it, unlike a renderer
        // that cannot be made.
        return scriptError(error, "shot: cannot write '" + file + "'");
    }
    print({{"shot", file}, {"w", renderer_->pixelsWide()}, {"h", renderer_->pixelsHigh()}});
    return Outcome::Done;
}

// Advances frame by frame, since the clock, the shown scene and the server must be right after
// each one. With a clock set at frame 90, frame 149 still shows that epoch (59 / 60 is 0) and
// frame 150 shows the next second.
void SimSession::advanceFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        ++frames_;
        // Set before the loop runs, so that events raised during the frame carry this frame's
        // time.
        log_.setTime(simSeconds());
        platform_->loop().advanceFrames(1);
        // The loop counts whole seconds from the run's start; a clock set between two of them
        // must still wait a whole second for its first tick.
        platform_->clock().set(clockEpoch_ +
                               (frames_ - clockSetAtFrame_) / engine::HeadlessLoop::kFramesPerSecond);
        // The log keeps the events; the recorders' own lists would only grow in a long run.
        platform_->audio().clearRecords();
        platform_->messageBox().clearRecords();
        pollScene();
        // Comes after the clock was set, as the server copies the device time from it.
        tickServer();
    }
}

void SimSession::settleScene() {
    if (director()->nextScene()) {
        // A frame of no time: the director swaps scenes only at a frame's start, and a script
        // that names a scene expects to look at it next.
        director()->stepFrame(0);
    }
}

// Logs a "scene" event when the current scene is a different object from the last one seen. Every
// path that may swap scenes calls this, so a change is logged once.
void SimSession::pollScene() {
    engine::Scene* scene = currentScene();
    if (scene == shownScene_.get()) {
        return;
    }
    // A null scene is remembered too but not logged, so a scene that follows it gives an event.
    shownScene_ = scene;
    if (scene) {
        log_.add({{"scene", sceneClass(*scene)}});
    }
}

void SimSession::tickServer() {
    server_.tick(platform_->clock().now(), simSeconds());
}

void SimSession::print(const SimJson& line) {
    // std::endl flushes, so a program reading the output gets each answer as soon as it is ready.
    out_ << jsonLine(line) << std::endl;
}

// During a transition this is the incoming scene, so queries and the log move to it when the
// transition starts.
engine::Scene* SimSession::currentScene() const {
    engine::Scene* scene = director()->runningScene();
    // Asked every frame of an autoplay: a plain scene is told apart without a dynamic_cast.
    if (scene == nullptr || typeid(*scene) == typeid(engine::Scene)) {
        return scene;
    }
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        return transition->inScene();
    }
    return scene;
}

// The layer is the scene's first child. Null means either no scene or one without children, and
// callers have to check for it.
engine::Node* SimSession::runningLayer() const {
    engine::Scene* scene = currentScene();
    if (!scene || scene->children().empty()) {
        return nullptr;
    }
    return scene->children().front();
}

// False when there is no layer or its "girl" field holds no node; *x and *y are then left
// untouched.
bool SimSession::heroinePosition(float* x, float* y) const {
    engine::Node* layer = runningLayer();
    engine::Node* girl = layer ? layer->fieldNode("girl") : nullptr;
    if (!girl) {
        return false;
    }
    engine::Vec2 at = worldPosition(*girl);
    *x = at.x;
    *y = at.y;
    return true;
}

// A throw is a touch that begins at the thrower and ends at the target, with no move and no frame
// between.
void SimSession::deliverThrow(float fromX, float fromY, float toX, float toY) {
    engine::TouchDispatcher& touches = director()->touchDispatcher();
    touches.touchesBegan(fromX, fromY);
    touches.touchesEnded(toX, toY);
}
