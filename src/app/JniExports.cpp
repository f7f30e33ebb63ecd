// The library's native entries as the Android host (and the JVM test host) declare them.
#include <jni.h>

#include <string>

#include "app/AppLifecycle.h"
#include "app/InAppBillingManager.h"
#include "app/JniHelper.h"

namespace {

// A null string is an empty product id: the manager then credits nothing.
std::string fromJava(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return {};
    }
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        env->ExceptionClear();  // out of memory in the VM: treat as no id
        return {};
    }
    const std::u16string utf16(reinterpret_cast<const char16_t*>(chars),
                               static_cast<size_t>(env->GetStringLength(text)));
    env->ReleaseStringChars(text, chars);
    return JniHelper::utf16ToUtf8(utf16);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_ZelvoriaRenderer_nativeInit(JNIEnv*, jobject, jint width,
                                                                                jint height) {
    rendererNativeInit(width, height);
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_ZelvoriaRenderer_nativeOnPause(JNIEnv*, jobject) {
    appDidEnterBackground();
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_ZelvoriaRenderer_nativeOnResume(JNIEnv*, jobject) {
    appWillEnterForeground();
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_Zelvoria_onSuccess(JNIEnv* env, jclass,
                                                                       jstring productId) {
    InAppBillingManager::onSuccess(fromJava(env, productId));
}

JNIEXPORT void JNICALL Java_jp_co_pavlotte_zelvoria_Zelvoria_onCancel(JNIEnv*, jclass) {
    InAppBillingManager::onCancel();
}

}  // extern "C"
