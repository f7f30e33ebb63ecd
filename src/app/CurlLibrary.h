#pragma once

#include <curl/curl.h>

// The few libcurl calls the game and the desktop make, resolved from libcurl.so.4 the first time
// a transfer needs them: libcurl and its thirty libraries (TLS, LDAP, SSH...) cost a process
// about 8 ms to load, which a runner that never makes a request should not pay. The header gives
// the types; nothing links libcurl itself.
class CurlLibrary {
public:
    // The loaded library, or null when it cannot be opened or lacks a call; that is told on
    // standard error once, and every transfer then fails. Safe from any thread.
    static const CurlLibrary* get();

    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
};
