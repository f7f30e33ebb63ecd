/*
 * Downloads a replay over HTTP into memory and writes it to a file only once the whole answer has
 * arrived with status 200. fetch hands receive a Received to fill, and afterwards reads from it
 * whether the size limit ended the transfer. A failed transfer therefore leaves the file at path
 * untouched.
 */
#include "ReplayDownload.h"

#include <fstream>

#include "app/CurlLibrary.h"

namespace {

constexpr size_t kMaxBytes = 1024 * 1024 + 4096;
constexpr long kTimeoutMs = 15000;

struct Received {
    std::string body;
    bool tooLarge = false;
};

size_t receive(char* data, size_t size, size_t count, void* target) {
    auto* received = static_cast<Received*>(target);
    if (received->body.size() + size * count > kMaxBytes) {
        received->tooLarge = true;
        return 0;  // ends the transfer
    }
    received->body.append(data, size * count);
    return size * count;
}

}  // namespace

bool ReplayDownload::isUrl(const std::string& where) {
    return where.rfind("http://", 0) == 0 || where.rfind("https://", 0) == 0;
}

bool ReplayDownload::fetch(const std::string& url, const std::string& path, std::string* error) {
    const CurlLibrary* lib = CurlLibrary::get();
    CURL* curl = lib ? lib->easyInit() : nullptr;
    if (curl == nullptr) {
        *error = "libcurl could not be loaded to fetch " + url;
        return false;
    }
    Received received;
    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects are not followed, so a 302 answer ends in the error "HTTP 302".
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, receive);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &received);
    const CURLcode result = lib->easyPerform(curl);
    long status = 0;
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib->easyCleanup(curl);
    // Tested before result: the 0 returned by receive makes curl report a write error, which would
    // otherwise be shown as "no answer".
    if (received.tooLarge) {
        *error = url + ": larger than any replay a board keeps";
        return false;
    }
    if (result != CURLE_OK || status != 200) {
        *error = url + ": " + (result != CURLE_OK ? "no answer" : "HTTP " + std::to_string(status));
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << received.body;
    // Flushed before the test, so that a write error still held back by the buffer is seen here.
    out.flush();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
