/*
 * Turns a method name, a signature and a list of variant arguments into a static JNI call on the
 * host activity class. The VM must be set first; the class is then looked up once and shared by
 * later calls. Each call checks its arguments against the signature, gets the thread's
 * environment, resolves the method, converts texts to Java strings and clears what the Java side
 * throws. The two text converters keep no state and need no VM.
 */
#include "app/JniHelper.h"

#include <jni.h>

#include <iostream>

namespace {

constexpr const char* kHostClass = "jp/co/pavlotte/zelvoria/Zelvoria";
constexpr char32_t kReplacement = 0xFFFD;

JavaVM* javaVm = nullptr;    // not owned: the VM that loaded the library
jclass hostClass = nullptr;  // a global reference, kept for the library's lifetime

// The calling thread's environment. The engine's thread is attached on its first call and stays
// attached: it lives as long as the library.
JNIEnv* currentEnv() {
    if (javaVm == nullptr) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // A thread unknown to the VM reports JNI_EDETACHED, the one status that attaching can cure;
    // any other failure yields null.
    const jint status = javaVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        if (javaVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            return nullptr;
        }
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return env;
}

// Returns whether an exception was pending. It must be cleared before further work, because JNI
// permits only a few calls while one is pending.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// Only a successful lookup is cached; after a failure the next call tries again.
jclass findHostClass(JNIEnv* env) {
    if (hostClass != nullptr) {
        return hostClass;
    }
    jclass local = env->FindClass(kHostClass);
    if (local == nullptr) {
        env->ExceptionClear();  // NoClassDefFoundError: this VM has no host activity
        return nullptr;
    }
    // A local reference is valid only in its own thread and native frame, so the cached class
    // needs a global one.
    hostClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return hostClass;
}

// The parameter kinds a signature asks for: 'I' for int, 'S' for java.lang.String; false for any
// other parameter type, which no wrapper passes.
bool parameterKinds(const char* signature, std::string* kinds) {
    const std::string text = signature;
    // The shortest accepted signature is "()V", three characters, which yields no kinds.
    if (text.size() < 3 || text.front() != '(') {
        return false;
    }
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        if (text[pos] == 'I') {
            kinds->push_back('I');
            ++pos;
        } else if (text.compare(pos, 18, "Ljava/lang/String;") == 0) {
            kinds->push_back('S');
            // 18 is the length of "Ljava/lang/String;", semicolon included.
            pos += 18;
        } else {
            return false;
        }
    }
    // Comparing through to the end rejects a missing parenthesis, a non-void return and trailing
    // text. "(Ljava/lang/String;I)V" gives "SI" and stops at position 20, where ")V" remains.
    return text.compare(pos, std::string::npos, ")V") == 0;
}

}  // namespace

namespace JniHelper {

void setJavaVM(void* vm) {
    javaVm = static_cast<JavaVM*>(vm);
    // Loaded from Java, the library's own class loader sees the host class now; a thread
    // attached later would only see the system class path.
    if (JNIEnv* env = currentEnv()) {
        findHostClass(env);
    }
}

bool hasJavaVM() {
    return javaVm != nullptr;
}

bool callStaticVoidMethod(const char* method, const char* signature,
                          const std::vector<HostServices::Arg>& args) {
    std::string kinds;
    // CallStaticVoidMethodA receives no argument count and reads as many values as the signature
    // names, so the counts must agree before the call.
    if (!parameterKinds(signature, &kinds) || kinds.size() != args.size()) {
        std::cerr << "JniHelper: " << method << signature << " does not fit its " << args.size()
                  << " arguments\n";
        return false;
    }
    JNIEnv* env = currentEnv();
    if (env == nullptr) {
        return false;
    }
    jclass cls = findHostClass(env);
    if (cls == nullptr) {
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (id == nullptr) {
        env->ExceptionClear();  // NoSuchMethodError: a failed lookup skips the call
        return false;
    }

    std::vector<jvalue> values(args.size());
    std::vector<jobject> strings;
    bool ok = true;
    // Stops at the first argument that does not fit; the strings made until then are still
    // released below.
    for (size_t i = 0; i < args.size() && ok; ++i) {
        if (kinds[i] == 'I') {
            // get_if returns null when the variant holds the other type, where std::get would
            // throw.
            const int* number = std::get_if<int>(&args[i]);
            ok = number != nullptr;
            values[i].i = ok ? static_cast<jint>(*number) : 0;
        } else {
            const std::string* text = std::get_if<std::string>(&args[i]);
            ok = text != nullptr;
            if (ok) {
                const std::u16string utf16 = utf8ToUtf16(*text);
                // NewString takes UTF-16 with an explicit length, so embedded zeros and characters
                // above U+FFFF pass intact.
                jstring string = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                                static_cast<jsize>(utf16.size()));
                ok = string != nullptr && !clearException(env);
                values[i].l = string;
                strings.push_back(string);
            }
        }
    }
    if (ok) {
        env->CallStaticVoidMethodA(cls, id, values.data());
        ok = !clearException(env);
    } else {
        std::cerr << "JniHelper: arguments of " << method << " do not match " << signature << "\n";
    }
    // A native thread that stays attached has no return to Java that would free local references,
    // so they would pile up with each call.
    for (jobject string : strings) {
        if (string != nullptr) {
            env->DeleteLocalRef(string);
        }
    }
    return ok;
}

// Decodes one sequence per round: the lead byte gives the length and top bits, and each following
// byte adds six bits.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            // The smallest code that needs this length; a lower one is an overlong form, such as
            // C0 80 for zero.
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        // Length 0 means the byte cannot start a sequence. The bounds test comes before the loop
        // so that a cut-off sequence is not read past the end.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        valid = valid && code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            out.push_back(static_cast<char16_t>(kReplacement));
            // Skips one byte only, so that a good character after a broken lead survives: E3 41
            // becomes U+FFFD and "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600 leaves
            // 0xF600, giving D83D DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Reverses the split above: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // index then steps over the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;  // a lone surrogate
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+3042 becomes E3 81 82.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace JniHelper
