#pragma once

namespace engine {

// The game's entry object; the host makes one, then calls run() and the background hooks.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one that exists, or null.
    static Application* instance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Calls applicationDidFinishLaunching; the host then drives the frames.
    bool run() { return applicationDidFinishLaunching(); }
};

}  // namespace engine
