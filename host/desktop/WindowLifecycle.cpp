/*
 * Tells the recorder and then the app of a switch only when inBackground_ changes, so a focus loss
 * right after minimizing is dropped.
 */
#include "WindowLifecycle.h"

#include "SessionRecorder.h"
#include "app/AppLifecycle.h"

void WindowLifecycle::background() {
    if (inBackground_) {
        return;
    }
    inBackground_ = true;
    if (recorder_) {
        recorder_->command("background");
    }
    appDidEnterBackground();
}

void WindowLifecycle::foreground() {
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    if (recorder_) {
        recorder_->command("foreground");
    }
    appWillEnterForeground();
}
