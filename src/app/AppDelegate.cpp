/*
 * Brings the game up and carries it across pauses. Launch prepares the director, the ad modules
 * and the screen scale before it shows the first scene, so that scene is laid out with the final
 * sizes. The background and foreground calls work as a pair: the first stores the time, and the
 * second subtracts it from the current time to get the absence.
 */
#include "app/AppDelegate.h"

#include <iostream>

#include "app/AppCCloudPlugin.h"
#include "app/IMobileModule.h"
#include "app/SavedState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/core/WallClock.h"
#include "scenes/Splash.h"

namespace {
constexpr float kArtWidth = 640;  // pixels: every picture is drawn for a 640-wide screen
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::instance();
    engine::View* view = engine::View::shared();
    director->setView(view);
    director->setDisplayStats(false);

    director->setAnimationInterval(1.0 / 60);
    // Our director only steps frames while animating; the interval alone does not start the loop.
    director->startAnimation();

    AppCCloudPlugin::setMK_iOS(AppCCloudPlugin::mediaKey());
    AppCCloudPlugin::start();
    IMobileModule::registerSpotFullScreen(IMobileModule::publisherId(), IMobileModule::mediaId(),
                                          IMobileModule::spotId());

    const engine::Size frame = view->frameSize();
    // Art pixels per point of the frame: a frame 320 wide gives 640 / 320 = 2. The width must not
    // be zero, which rendererNativeInit checks before launching.
    director->setContentScaleFactor(kArtWidth / frame.width);
    view->setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::NoBorder);

    director->runWithScene(Splash::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::instance();
    director->stopAnimation();
    director->audio().pauseAllEffects();
    director->audio().pauseBackgroundMusic();
    // Seconds since the epoch fit the stored 32-bit integer until 2038.
    SavedState::set(SavedState::saveTime, static_cast<int>(director->clock().now()));
    // Flushed at once, since the system may end a process in the background without another call.
    SavedState::flush();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::instance();
    director->startAnimation();
    director->audio().resumeBackgroundMusic();
    director->audio().resumeAllEffects();
    // With 1000 stored and the clock now at 1090, passageTime becomes 90 seconds.
    SavedState::set(SavedState::passageTime,
                    static_cast<int>(director->clock().now() - SavedState::get(SavedState::saveTime)));
}
