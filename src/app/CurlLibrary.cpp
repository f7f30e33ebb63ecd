#include "app/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool resolve(void* library, const char* name, Function* into) {
    *into = reinterpret_cast<Function>(dlsym(library, name));
    if (*into == nullptr) {
        std::fprintf(stderr, "zelvoria: %s has no %s: no network transfer is made\n", kLibraryName, name);
        return false;
    }
    return true;
}

// Opened once and kept open until the process ends: transfers may run on any thread at any time.
const CurlLibrary* open() {
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "zelvoria: cannot load %s (%s): no network transfer is made\n", kLibraryName,
                     dlerror());
        return nullptr;
    }
    static CurlLibrary calls;
    const bool complete = resolve(library, "curl_easy_init", &calls.easyInit) &&
                          resolve(library, "curl_easy_setopt", &calls.easySetopt) &&
                          resolve(library, "curl_easy_perform", &calls.easyPerform) &&
                          resolve(library, "curl_easy_getinfo", &calls.easyGetinfo) &&
                          resolve(library, "curl_easy_cleanup", &calls.easyCleanup) &&
                          resolve(library, "curl_slist_append", &calls.slistAppend) &&
                          resolve(library, "curl_slist_free_all", &calls.slistFreeAll);
    if (!complete) {
        return nullptr;
    }
    // libcurl would set itself up (OpenSSL's configuration and providers, some milliseconds) at
    // its first transfer, inside whatever frame makes it; here it is done on the opening thread.
    // Every call goes through get(), which waits for this.
    CURLcode (*globalInit)(long) = nullptr;
    if (resolve(library, "curl_global_init", &globalInit)) {
        globalInit(CURL_GLOBAL_DEFAULT);
    }
    return &calls;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* const loaded = open();
    return loaded;
}
