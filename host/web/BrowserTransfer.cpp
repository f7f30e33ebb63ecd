// The game's server calls in a page: a synchronous XMLHttpRequest on the engine's thread, the
// same blocking call the desktop makes with libcurl. The web build links this file in place of
// src/app/CurlTransfer.cpp.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/ServerTransfer.h"

// The body (malloc'd, the caller frees it) with its length in *length, or null when the
// request failed. A page may not give a synchronous request a time limit, so the 3 s are the
// server's and the network's to keep; the page's own code times every request it makes.
EM_JS(char*, zelvoria_http_get, (const char* url, int limit, int* length), {
    const body = Module.zelvoria.network.get(UTF8ToString(url), limit);
    if (body == null) {
        return 0;
    }
    const target = _malloc(body.length + 1);
    HEAPU8.set(body, target);
    HEAP32[length >> 2] = body.length;
    return target;
});

bool serverTransfer(const std::string& url, std::vector<char>& buffer, size_t limit) {
    int length = 0;
    char* body = zelvoria_http_get(url.c_str(), static_cast<int>(limit), &length);
    if (body == nullptr) {
        return false;
    }
    const bool fits = length >= 0 && static_cast<size_t>(length) <= limit - std::min(limit, buffer.size());
    if (fits) {
        buffer.insert(buffer.end(), body, body + length);
    }
    std::free(body);
    return fits && !buffer.empty();
}
