#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One request as the event server read it off a connection: the head parsed, the body whole.
struct HttpRequest {
    std::string method;                                        // as sent, "GET", "POST", ...
    std::string path;                                          // the target up to '?', not percent-decoded
    std::string query;                                         // after '?', empty when there is none
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string peer;  // the client's address without the port ("127.0.0.1", "::1")

    // Names the connection for an answer given later (HttpEventServer::complete).
    struct Ticket {
        size_t loop = 0;
        int fd = -1;
        uint64_t serial = 0;  // unique per connection in the process
    };
    Ticket ticket;

    // The first header of that name (lower case), or empty.
    const std::string& header(const std::string& name) const {
        static const std::string none;
        for (const auto& [key, value] : headers) {
            if (key == name) {
                return value;
            }
        }
        return none;
    }
};
