/*
 * Picks the receiver anew on each call, so a VM or host services set later take effect from the
 * next one.
 */
#include "app/HostCall.h"

#include "app/JniHelper.h"

namespace HostCall {

void activity(const char* method, const char* signature, const std::vector<HostServices::Arg>& args) {
    if (JniHelper::hasJavaVM()) {
        // The result is dropped, and a failed JNI call is not retried through HostServices.
        JniHelper::callStaticVoidMethod(method, signature, args);
    } else if (HostServices* host = hostServices()) {
        host->call(method, args);
    }
}

void module(const char* name, const std::vector<HostServices::Arg>& args) {
    if (HostServices* host = hostServices()) {
        host->call(name, args);
    }
}

std::string setting(const char* name) {
    HostServices* host = hostServices();
    return host != nullptr ? host->setting(name) : std::string();
}

}  // namespace HostCall
