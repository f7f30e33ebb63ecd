#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "EventLog.h"
#include "RecordingHostServices.h"
#include "SimCommand.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "engine/core/WeakRef.h"

namespace engine {
class HeadlessPlatform;
class Node;
class Scene;
class OffscreenShot;
class SdlBackend;
class SettingsStore;
}  // namespace engine

// One run of the game under a script: the engine's headless services, the SDL decoders for
// pictures and text, the embedded game server, and the commands that drive and inspect them.
// Only one may exist at a time, since the engine's director is a singleton.
class SimSession {
public:
    enum class Outcome { Done, ScriptError, Failure };

    // `out` receives the queries' JSON lines and must outlive the session; `sdl` decodes the
    // pictures, lays out the texts and takes the shots (the runner loads it when first needed).
    SimSession(SimOptions options, std::ostream& out, std::unique_ptr<engine::SdlBackend> sdl);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // Installs the services and starts the game server. False with a message in *error.
    bool start(std::string* error);
    // Runs one command; a message in *error unless Done.
    Outcome execute(const SimCommand& command, std::string* error);
    // Stops the server and takes the game's scene and the services down again.
    void finish();

private:
    Outcome launch(std::string* error);
    Outcome showScene(const SimCommand& command, std::string* error);
    // `store set` fails (Failure, with *error) when the store cannot make the write durable.
    Outcome store(const SimCommand& command, std::string* error);
    Outcome server(const SimCommand& command, std::string* error);
    Outcome touch(const SimCommand& command, std::string* error);
    Outcome throwAt(const SimCommand& command, std::string* error);
    Outcome autoplay(const SimCommand& command, std::string* error);
    Outcome tree(const SimCommand& command, std::string* error);
    Outcome state(std::string* error);
    Outcome shot(const SimCommand& command, std::string* error);

    void advanceFrames(int64_t frames);
    // Swaps in a scene the director holds as pending, without letting time pass.
    void settleScene();
    // Logs {"scene": CLASS} when another scene has started running.
    void pollScene();
    void tickServer();
    double simSeconds() const { return static_cast<double>(frames_) / 60.0; }
    void print(const SimJson& line);

    // The scene the player sees: the running one, or the incoming one of a transition.
    engine::Scene* currentScene() const;
    // The scene's first child, whose fields the queries read; null when no scene runs.
    engine::Node* runningLayer() const;
    // The heroine's position in world points; false when the running layer has none.
    bool heroinePosition(float* x, float* y) const;
    void deliverThrow(float fromX, float fromY, float toX, float toY);

    SimOptions options_;
    std::ostream& out_;
    EventLog log_;
    RecordingHostServices host_{&log_};
    SimServer server_;
    std::unique_ptr<engine::SettingsStore> fileStore_;  // with --store; the platform's memory store otherwise
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    std::unique_ptr<engine::SdlBackend> sdl_;          // its decoder and rasterizer are the director's
    std::unique_ptr<engine::OffscreenShot> renderer_;  // made by the first shot
    int windowWidth_ = 640;
    int windowHeight_ = 1280;
    bool launched_ = false;
    bool started_ = false;
    int64_t frames_ = 0;  // simulated frames of 1/60 s since the start, background ones included
    // The device clock reads clockEpoch_ plus the whole seconds simulated since clockSetAtFrame_.
    int64_t clockEpoch_ = 0;
    int64_t clockSetAtFrame_ = 0;
    engine::WeakRef<engine::Scene> shownScene_;
    // Whether each sound the game asked for is in the pack: the pack does not change during a
    // run, and a battle plays an effect every few frames.
    std::map<std::string, bool> soundFound_;
};
