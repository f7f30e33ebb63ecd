#include "HttpRequestParser.h"

namespace {

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

HttpRequestParser::Result HttpRequestParser::parse(const std::string& in, const Limits& limits,
                                                   HttpRequest* request, bool* keepAlive, size_t* used,
                                                   int* status) {
    // Lines end in CRLF or, as HTTP/1.1 lets a server accept, in a bare LF: a client that sends
    // those is answered rather than left waiting for a blank line it believes it sent. A CR
    // anywhere else is refused, since a reader that split lines at it would see other headers.
    size_t headEnd = std::string::npos;  // where the blank line starts
    size_t bodyStart = 0;
    for (size_t start = 0;;) {
        const size_t newline = in.find('\n', start);
        if (newline == std::string::npos || newline > limits.maxHeadBytes) {
            if (in.size() > limits.maxHeadBytes) {
                *status = 431;
                return Result::Bad;
            }
            return Result::NeedMore;
        }
        if (newline == start || (newline == start + 1 && in[start] == '\r')) {
            headEnd = start;
            bodyStart = newline + 1;
            break;
        }
        start = newline + 1;
    }
    *status = 400;
    size_t pos = 0;
    // The next line of the head from *pos, without its ending; *pos moves past the ending.
    const auto nextLine = [&in](size_t* from) {
        const size_t newline = in.find('\n', *from);
        const size_t end = newline > *from && in[newline - 1] == '\r' ? newline - 1 : newline;
        std::string line = in.substr(*from, end - *from);
        *from = newline + 1;
        return line;
    };
    const std::string line = nextLine(&pos);
    if (line.find('\r') != std::string::npos) {
        return Result::Bad;
    }
    const size_t space1 = line.find(' ');
    const size_t space2 = space1 == std::string::npos ? space1 : line.find(' ', space1 + 1);
    if (space1 == 0 || space2 == std::string::npos || line.find(' ', space2 + 1) != std::string::npos) {
        return Result::Bad;
    }
    request->method = line.substr(0, space1);
    const std::string target = line.substr(space1 + 1, space2 - space1 - 1);
    const std::string version = line.substr(space2 + 1);
    if (target.empty() || target.front() != '/') {
        return Result::Bad;
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        *status = version.rfind("HTTP/", 0) == 0 ? 505 : 400;
        return Result::Bad;
    }
    const size_t question = target.find('?');
    request->path = target.substr(0, question);
    request->query = question == std::string::npos ? std::string() : target.substr(question + 1);

    request->headers.clear();
    while (pos < headEnd) {
        const std::string header = nextLine(&pos);
        const size_t colon = header.find(':');
        // A folded line (leading blank) is obsolete and a common smuggling trick.
        if (colon == std::string::npos || colon == 0 || header[0] == ' ' || header[0] == '\t' ||
            header.find('\r') != std::string::npos) {
            return Result::Bad;
        }
        request->headers.emplace_back(lower(header.substr(0, colon)), trim(header.substr(colon + 1)));
    }

    const std::string connection = lower(request->header("connection"));
    *keepAlive = version == "HTTP/1.1" ? connection.find("close") == std::string::npos
                                       : connection.find("keep-alive") != std::string::npos;

    if (!request->header("transfer-encoding").empty()) {
        *status = 411;  // only bodies with a Content-Length are read
        return Result::Bad;
    }
    size_t length = 0;
    bool seenLength = false;
    for (const auto& [key, value] : request->headers) {
        if (key != "content-length") {
            continue;
        }
        if (value.empty() || value.size() > 12 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
            return Result::Bad;
        }
        const size_t parsed = std::stoull(value);
        if (seenLength && parsed != length) {
            return Result::Bad;
        }
        length = parsed;
        seenLength = true;
    }
    if (length > limits.maxBodyBytes) {
        *status = 413;
        return Result::Bad;
    }
    if (in.size() - bodyStart < length) {
        return Result::NeedMore;
    }
    request->body = in.substr(bodyStart, length);
    *used = bodyStart + length;
    return Result::Done;
}
