/*
 * Sends one blocking HTTP request through libcurl and gathers the answer into strings. request()
 * makes a handle of its own for each call, lets appendTo collect the body and the header block,
 * and returns the HttpAnswer by value; urlOf() builds loopback URLs for it.
 */
#pragma once

#include <curl/curl.h>

#include <string>
#include <utility>
#include <vector>

// A real HTTP client for the tests (libcurl): one request, one fresh connection.
struct HttpAnswer {
    bool reached = false;  // a response came back
    long status = 0;
    std::string body;
    std::string headers;  // the raw header block
};

// libcurl may deliver an answer in several pieces, hence the append. Returning anything but the
// full byte count makes libcurl abort the transfer.
inline size_t appendTo(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// `method` "GET", "POST", "HEAD" or any other verb; a body goes with POST.
inline HttpAnswer request(const std::string& url, const std::string& method = "GET",
                          const std::string& body = "", long timeoutMs = 3000) {
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return answer;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for timeouts, which matters when several threads call
    // request() at once.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
    curl_slist* headers = nullptr;
    if (method == "POST") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer without copying, so body must live until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // An HTTP error status such as 404 still counts as reached; a refused connection or a timeout
    // leaves status 0.
    if (curl_easy_perform(curl) == CURLE_OK) {
        answer.reached = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

inline std::string urlOf(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}
