#pragma once

#include <string>

#include "HttpResponse.h"

// Writes answers as they go on the wire: the status line, the length and connection headers the
// event server owns, the handler's own headers and the body.
class HttpResponseWriter {
public:
    // Appends `response` to *out; `head` leaves the body out (an answer to HEAD), `close` announces
    // that the connection closes after it.
    static void append(const HttpResponse& response, bool head, bool close, std::string* out);
    // The reason phrase of a status code the servers give ("Not Found"); "Status" for others.
    static const char* reason(int status);
};
