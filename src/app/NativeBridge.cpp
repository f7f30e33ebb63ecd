/*
 * Opens the ad wall through an argument-free activity call.
 */
#include "app/NativeBridge.h"

#include "app/HostCall.h"

void NativeBridge::showGameFeat() {
    HostCall::activity("showGameFeatJNI", "()V", {});
}
