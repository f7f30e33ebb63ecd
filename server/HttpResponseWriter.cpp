/*
 * Serialises an HttpResponse into the bytes of an HTTP/1.1 answer. append() adds to what *out
 * already holds, so several answers can wait in one buffer. Each header is written with the line
 * break before it, and one final pair of breaks ends the last header and the head.
 */
#include "HttpResponseWriter.h"

void HttpResponseWriter::append(const HttpResponse& response, bool head, bool close, std::string* out) {
    out->append("HTTP/1.1 ");
    out->append(std::to_string(response.status));
    out->push_back(' ');
    out->append(reason(response.status));
    out->append("\r\nContent-Type: ");
    out->append(response.contentType);
    out->append("\r\nContent-Length: ");
    // The length is that of the body even when `head` leaves it out: an answer to HEAD announces
    // what the same GET would send.
    out->append(std::to_string(response.body.size()));
    for (const auto& [key, value] : response.headers) {
        out->append("\r\n");
        out->append(key);
        out->append(": ");
        out->append(value);
    }
    if (close) {
        out->append("\r\nConnection: close");
    }
    out->append("\r\n\r\n");
    if (!head) {
        out->append(response.body);
    }
}

// The pointers are to string literals, so callers may keep them.
const char* HttpResponseWriter::reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Content Too Large";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Status";
    }
}
