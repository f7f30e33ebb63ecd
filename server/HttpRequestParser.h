#pragma once

#include <cstddef>
#include <string>

#include "HttpRequest.h"

// Reads HTTP/1.1 requests off the front of a connection's input, one at a time: the request line,
// the headers and a body of Content-Length bytes. Anything that could be read two ways (folded
// headers, conflicting lengths, chunked bodies) is refused rather than guessed at.
class HttpRequestParser {
public:
    enum class Result { NeedMore, Done, Bad };

    struct Limits {
        size_t maxHeadBytes = 8192;
        size_t maxBodyBytes = 64 * 1024;
    };

    // Done: *request is whole, *keepAlive says whether the client wants the connection kept, and
    // the first *used bytes of `in` belong to the request. Bad: *status says why; the connection
    // is closed after the answer. NeedMore: nothing is set but maybe *request's fields.
    static Result parse(const std::string& in, const Limits& limits, HttpRequest* request, bool* keepAlive,
                        size_t* used, int* status);
};
