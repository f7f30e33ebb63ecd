#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HttpRequest.h"
#include "HttpResponse.h"

class HttpEventLoop;

// A small HTTP/1.1 server on epoll: a few loop threads share one listening socket and each serves
// thousands of connections without a thread per connection. A client gets a fixed time for its
// whole request (head and body) and a fixed idle time between keep-alive requests, so that a
// client that sends slowly, or not at all, only ever costs its own socket. Answers go out with
// TCP_NODELAY in one write; pipelined requests are answered in order.
class HttpEventServer {
public:
    struct Limits {
        int requestMs = 10000;  // from the first byte of a request to the end of its body
        int idleMs = 5000;      // between keep-alive requests, and before the first
        int writeMs = 10000;    // for an answer to drain to a client that reads slowly
        size_t maxHeadBytes = 8192;
        size_t maxBodyBytes = 64 * 1024;
        int threads = 0;  // loop threads; 0: up to four, one per core
    };

    // The handler runs on a loop thread, many at once; nullopt holds the request without an
    // answer until releaseHeld() asks again or the server stops (which answers 503). A response
    // marked `deferred` is given later with complete(), within the request time (else 503).
    using Handler = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    HttpEventServer(Handler handler, Limits limits);
    ~HttpEventServer();
    HttpEventServer(const HttpEventServer&) = delete;
    HttpEventServer& operator=(const HttpEventServer&) = delete;

    // Binds `bind`:`port` (0: any free port) and starts the loops. False with a message in *error.
    bool start(const std::string& bind, int port, std::string* error);
    // Closes the listener and every connection, and waits for the loops.
    void stop();
    bool running() const { return !loops_.empty(); }
    // The bound port; 0 before start.
    int port() const { return port_; }

    // Runs the handler again for every held request (from any thread).
    void releaseHeld();
    // The answer to a deferred request (from any thread). Dropped when that connection has gone.
    void complete(const HttpRequest::Ticket& ticket, HttpResponse response);
    // The answers to many deferred requests at once: each loop is woken once for all of its own.
    // `answers[i]` answers `tickets[i]`; both have the same length.
    void complete(const std::vector<HttpRequest::Ticket>& tickets, std::vector<HttpResponse>& answers);

private:
    Handler handler_;
    const Limits limits_;
    int listenFd_ = -1;
    int port_ = 0;
    std::mutex loopsMutex_;  // complete() against start and stop
    std::vector<std::unique_ptr<HttpEventLoop>> loops_;
};
