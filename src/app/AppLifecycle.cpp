#include "app/AppLifecycle.h"

#include <iostream>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/View.h"

namespace {
// Made on the first surface; lives until the process ends (or a test drops it).
std::unique_ptr<AppDelegate> application;
}  // namespace

void rendererNativeInit(int width, int height) {
    engine::Director* director = engine::Director::instance();
    if (!application) {
        if (width <= 0 || height <= 0) {
            // The art's scale is 640 / width: an empty surface would make it infinite. The host
            // reports the real surface when it has one.
            std::cerr << "AppLifecycle: not launching on a rendering surface of " << width << " x " << height
                      << " pixels\n";
            return;
        }
        engine::View::shared()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        application = std::make_unique<AppDelegate>();
        application->run();
        return;
    }
    // The graphics context was lost and the surface made anew: only the textures need to be
    // uploaded again; the game carries on where it was.
    director->textureCache().reloadAll();
    director->notificationCenter().postNotification("event_come_to_foreground");
}

void appDidEnterBackground() {
    if (application) {
        application->applicationDidEnterBackground();
    }
}

void appWillEnterForeground() {
    if (application) {
        application->applicationWillEnterForeground();
    }
}

bool appLaunched() {
    return application != nullptr;
}

void resetAppForTests() {
    application.reset();
}
