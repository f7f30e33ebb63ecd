/*
 * Forwards each share dialog or web page request to the host under a short action name with a JNI
 * method signature; the tweet and line dialogs also pass their text.
 */
#include "app/SocialModule.h"

#include "app/HostCall.h"

void SocialModule::openTweetDialog(const std::string& text) {
    HostCall::activity("tweet", "(Ljava/lang/String;)V", {text});
}

void SocialModule::openLineDialog(const std::string& text) {
    HostCall::activity("line", "(Ljava/lang/String;)V", {text});
}

void SocialModule::openReviewDialog() {
    HostCall::activity("review", "()V", {});
}

void SocialModule::openWebMoreapps() {
    HostCall::activity("webview", "()V", {});
}

void SocialModule::openWebOfficial() {
    HostCall::activity("official", "()V", {});
}
