/*
 * Forwards screen views and events to the host activity. Each JNI signature must list the same
 * number, order and types of parameters as the arguments beside it.
 */
#include "app/GoogleAnalyticsTracker.h"

#include "app/HostCall.h"

void GoogleAnalyticsTracker::sendAppView(const std::string& screenName) {
    HostCall::activity("sendAppView", "(Ljava/lang/String;)V", {screenName});
}

void GoogleAnalyticsTracker::sendEvent(const std::string& category, const std::string& action,
                                       const std::string& label, int value) {
    HostCall::activity("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                       {category, action, label, value});
}
