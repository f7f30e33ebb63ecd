#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "HttpEventServer.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

// One of the event server's loop threads: it takes connections from the shared listening socket
// and serves each of them on epoll, from the first byte of a request to the last of its answer.
// Every connection belongs to one loop for its whole life, so a loop's connections need no lock;
// only answers given from other threads (post, requestRelease) cross into it.
class HttpEventLoop {
public:
    // An answer given by complete(), waiting for this loop's thread.
    struct Completed {
        HttpRequest::Ticket ticket;
        HttpResponse response;
    };

    // `handler` and `limits` are not owned and must outlive the loop (the server owns all three);
    // so is `listenFd`. `index` is the loop's place in the server's list, written into tickets.
    HttpEventLoop(const HttpEventServer::Handler& handler, const HttpEventServer::Limits& limits,
                  int listenFd, size_t index);
    ~HttpEventLoop();
    HttpEventLoop(const HttpEventLoop&) = delete;
    HttpEventLoop& operator=(const HttpEventLoop&) = delete;

    // Makes the epoll and wake descriptors; false with a message in *error.
    bool init(std::string* error);
    void start();
    void join();
    // From any thread: the loop answers what it holds with 503, closes everything and ends.
    void requestStop();
    // From any thread: the handler is asked again for every held request.
    void requestRelease();
    // From any thread: answers to deferred requests of this loop's connections.
    void post(const HttpRequest::Ticket& ticket, HttpResponse response);
    void post(std::vector<Completed>& answers);

private:
    enum class Phase { Idle, Reading, Held, Closing };

    struct Connection {
        int fd = -1;
        std::string peer;
        std::string in;
        std::string out;
        size_t outSent = 0;
        Phase phase = Phase::Idle;
        int64_t deadline = 0;       // ms, steady clock: end of the idle or request time
        int64_t writeDeadline = 0;  // ms: while an answer waits to drain
        bool writing = false;       // EPOLLOUT is asked for
        bool closeAfterWrite = false;
        bool peerClosed = false;  // the client has shut its side; answers still go out
        uint64_t serial = 0;
        HttpRequest held;
        bool heldHead = false;
        bool heldKeepAlive = true;
        bool deferred = false;  // held for complete(), not for releaseHeld()
    };

    void wake();
    void watchListener();
    void run();
    void acceptAll();
    void serve(int fd, uint32_t events);
    void readFrom(Connection& c);
    // Answers every whole request in the buffer, then writes the answers at once.
    void process(Connection& c);
    void answer(Connection& c, HttpRequest request, bool keepAlive);
    // False when the connection was closed.
    bool flush(Connection& c);
    void setEvents(Connection& c);
    void deliverCompleted();
    void releaseHeld();
    void sweep(int64_t now);
    void close(Connection& c);
    void shutDown();

    const HttpEventServer::Handler& handler_;  // not owned; the server's, which owns this loop
    const HttpEventServer::Limits& limits_;    // not owned; the server's
    const int listenFd_;                       // owned by the server
    const size_t index_;                       // in the server's loops_
    std::mutex completedMutex_;
    std::vector<Completed> completed_;  // answers given by complete(), for this loop's thread
    int epollFd_ = -1;
    int wakeFd_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> release_{false};
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::thread thread_;
};
