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

    // Every refusal the servers give has this one form, whoever refuses (the event server for a
    // request it cannot read, the endpoints for one they will not serve): JSON
    // {"error": why, "field": name}, the field only when one part of the request is at fault.
    static HttpResponse refusal(int status, const std::string& why, const std::string& field = {});
};
