#pragma once

#include <string>
#include <utility>
#include <vector>

// An answer handed back to the event server, which adds the length and connection headers.
struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra ones, e.g. Allow
    bool close = false;                                        // close the connection after this answer
    // The handler will answer later through HttpEventServer::complete; nothing else is read.
    bool deferred = false;
};
