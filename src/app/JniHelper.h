#pragma once

#include <string>
#include <vector>

#include "app/HostServices.h"

// The game's one door into a Java VM: the VM given by JNI_OnLoad, the host activity class, the
// conversion of texts at the border. Nothing outside this file and the exports includes jni.h.
namespace JniHelper {

// The VM the library was loaded into, as jni.h's JavaVM* (its struct name differs between JDKs,
// so it travels untyped). Not owned: the VM outlives the library.
void setJavaVM(void* vm);
bool hasJavaVM();

// Calls a static void method of the host activity class. Arguments are texts (passed as Java
// strings) and ints, in the order of `signature`. False, with nothing called, when there is no
// VM, the class or method is not found, or the arguments do not fit the signature. An exception
// thrown by the Java side is described on stderr and cleared.
bool callStaticVoidMethod(const char* method, const char* signature,
                          const std::vector<HostServices::Arg>& args);

// Text conversions between the game's UTF-8 and Java's UTF-16. Malformed input becomes U+FFFD,
// never a failure.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace JniHelper
