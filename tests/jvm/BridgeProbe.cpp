// The test's window into the game library from Java: drives the C++ wrappers and reports the
// library's state. Linked against libzelvoria.so, so it shares the library's state with the
// callbacks the JVM delivers there.
#include <jni.h>

#include <string>

#include "app/AppLifecycle.h"
#include "app/GoogleAdmob.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/InAppBillingDelegate.h"
#include "app/InAppBillingManager.h"
#include "app/JniHelper.h"
#include "app/LobiInterface.h"
#include "app/NativeBridge.h"
#include "app/SavedState.h"
#include "app/SocialModule.h"

namespace {

// Keeps one text entry per callback, each ended by a semicolon, so a test can check order and
// number at once: a purchase of "a" and then a cancel read "success:a;cancel;". Nothing here
// clears the text, so it grows for as long as the library stays loaded.
class LoggingDelegate : public InAppBillingDelegate {
public:
    void onSuccess(const std::string& productId) override { log += "success:" + productId + ";"; }
    void onCancel() override { log += "cancel;"; }

    std::string log;
};

// At file scope so that the pointer given to the billing manager stays valid between separate
// calls from Java.
LoggingDelegate delegate;

// Credits what it is told, as the soul shop does: the table's souls for the id, written and flushed.
class CreditingDelegate : public InAppBillingDelegate {
public:
    void onSuccess(const std::string& productId) override {
        SavedState::add(SavedState::soulKey, InAppBillingManager::soulsForProduct(productId));
        SavedState::flush();
        // Counted last, so a count seen after the callback stands for souls already added and
        // flushed.
        ++successes;
    }
    void onCancel() override { ++cancels; }

    int successes = 0;
    int cancels = 0;
};

CreditingDelegate shop;

}  // namespace

extern "C" {

// The JVM finds these functions by name: package, class and method are spelled out in the symbol,
// and extern "C" keeps it unmangled. Renaming either side alone makes the Java call fail with
// UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_callEveryWrapper(JNIEnv*, jclass) {
    InAppBillingManager::purchaseForItemId("jp.co.pavlotte.zelvoria.soul.07");
    LobiInterface::presentRanking();
    LobiInterface::sendRanking("rank_score", 123456);
    // The last character takes four bytes in UTF-8. JNI's modified UTF-8 has no four-byte form and
    // writes such a character as two surrogates of three bytes each, so this text exercises the
    // string conversion beyond plain Japanese.
    SocialModule::openTweetDialog("ゼルヴォリアで遊んだよ \xF0\x9F\x92\xA3");
    SocialModule::openLineDialog("LINE text");
    SocialModule::openReviewDialog();
    SocialModule::openWebMoreapps();
    SocialModule::openWebOfficial();
    GoogleAnalyticsTracker::sendAppView("Title");
    // A negative value, to show that the sign survives the trip to Java.
    GoogleAnalyticsTracker::sendEvent("button", "tap", "start", -7);
    GoogleAdmob::viewAdmob();
    GoogleAdmob::hideAdmob();
    NativeBridge::showGameFeat();
}

// Lookups the host class cannot satisfy: a method it lacks and a known one under another signature.
JNIEXPORT jboolean JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_callMissingMethods(JNIEnv*, jclass) {
    const bool missing = JniHelper::callStaticVoidMethod("showAllGameFeat", "()V", {});
    const bool wrongSignature = JniHelper::callStaticVoidMethod("presentRanking", "(I)V", {7});
    // Both calls have run by now, whatever the first returned, so the second also shows that a
    // failed lookup does not block the next. True means that at least one of them claimed success.
    return missing || wrongSignature ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_registerDelegate(JNIEnv*, jclass) {
    InAppBillingManager::setDelegate(&delegate);
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_unregisterDelegate(JNIEnv*, jclass) {
    InAppBillingManager::setDelegate(nullptr);
}

JNIEXPORT jstring JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_delegateLog(JNIEnv* env, jclass) {
    // Copies the text into a new Java string; callbacks that come later do not change what the
    // test already holds.
    return env->NewStringUTF(delegate.log.c_str());
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_openShop(JNIEnv*, jclass) {
    InAppBillingManager::setDelegate(&shop);
}

JNIEXPORT jint JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_shopSuccesses(JNIEnv*, jclass) {
    return shop.successes;
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_requestPurchase(JNIEnv* env, jclass,
                                                                                     jstring productId) {
    const char* chars = env->GetStringUTFChars(productId, nullptr);
    InAppBillingManager::purchaseForItemId(chars ? chars : "");
    // Released only after the purchase call, which reads the characters.
    env->ReleaseStringUTFChars(productId, chars);
}

JNIEXPORT jint JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_soulsFor(JNIEnv* env, jclass,
                                                                              jstring productId) {
    const char* chars = env->GetStringUTFChars(productId, nullptr);
    // Kept in a local so that the characters can be released before returning.
    const int souls = InAppBillingManager::soulsForProduct(chars ? chars : "");
    env->ReleaseStringUTFChars(productId, chars);
    return souls;
}

JNIEXPORT jint JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_soulCount(JNIEnv*, jclass) {
    // Reads the saved count itself rather than a tally of the delegate, so it shows what the
    // purchases really credited.
    return SavedState::get(SavedState::soulKey);
}

JNIEXPORT jboolean JNICALL Java_jp_co_pavlotte_zelvoria_test_BridgeProbe_launched(JNIEnv*, jclass) {
    return appLaunched() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
