#pragma once

#include "engine/core/Application.h"

// The application object the engine drives: the launch steps, and the sound, frame loop and
// background time around a pause of the activity. It has no state of its own.
class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
