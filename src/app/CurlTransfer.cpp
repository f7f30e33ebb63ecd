/*
 * Fetches one URL into a caller's buffer through the lazily loaded libcurl, blocking the calling
 * thread for at most the three-second timeout.
 */
#include "app/CurlLibrary.h"
#include "app/ServerTransfer.h"

namespace {

struct Sink {
    std::vector<char>* buffer;
    size_t limit;
};

size_t appendToBuffer(char* data, size_t size, size_t count, void* target) {
    auto& sink = *static_cast<Sink*>(target);
    std::vector<char>& buffer = *sink.buffer;
    const size_t bytes = size * count;
    // Testing the size first keeps the unsigned subtraction from wrapping. With a limit of 100 and
    // 90 bytes held, 10 more fit and 11 are refused.
    if (buffer.size() > sink.limit || bytes > sink.limit - buffer.size()) {
        return 0;  // fewer bytes taken than offered: curl stops the transfer with a write error
    }
    buffer.insert(buffer.end(), data, data + bytes);
    return bytes;
}

}  // namespace

bool serverTransfer(const std::string& url, std::vector<char>& buffer, size_t limit) {
    const CurlLibrary* lib = CurlLibrary::get();
    CURL* curl = lib ? lib->easyInit() : nullptr;
    if (curl == nullptr) {
        return false;
    }
    Sink sink{&buffer, limit};
    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, appendToBuffer);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &sink);
    lib->easySetopt(curl, CURLOPT_TIMEOUT, 3L);
    const CURLcode result = lib->easyPerform(curl);
    lib->easyCleanup(curl);
    // A transfer that succeeds but leaves the buffer empty counts as a failure too.
    return result == CURLE_OK && !buffer.empty();
}
