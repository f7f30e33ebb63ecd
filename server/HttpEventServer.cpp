/*
 * Opens one non-blocking listening socket, shares it among a set of event loops, and passes
 * answers given later to the loop that holds the connection. Starting goes from address to socket
 * to loops to threads, and stopping runs the other way. A ticket's loop number is an index into
 * loops_, which is why every use of that list here holds loopsMutex_.
 */
#include "HttpEventServer.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "HttpEventLoop.h"

HttpEventServer::HttpEventServer(Handler handler, Limits limits)
    : handler_(std::move(handler)), limits_(limits) {}

// After an earlier stop() this does nothing more: the list is empty and listenFd_ is -1.
HttpEventServer::~HttpEventServer() {
    stop();
}

bool HttpEventServer::start(const std::string& bind, int port, std::string* error) {
    std::lock_guard<std::mutex> lock(loopsMutex_);
    // A server that already runs keeps its address; `bind` and `port` are not looked at.
    if (!loops_.empty()) {
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const std::string where = bind + ":" + service;
    if (getaddrinfo(bind.empty() ? nullptr : bind.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        *error = "cannot listen on " + where + ": unknown address";
        return false;
    }
    int fd = -1;
    std::string why;
    // The first address that can be bound and listened on ends the search; if none can, `why`
    // keeps the last failure.
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        // Reusing the address lets a restarted server bind at once; the port is not shared
        // (no SO_REUSEPORT), so a busy port still fails.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4096) != 0) {
            why = std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        *error = "cannot listen on " + where + ": " + why;
        return false;
    }
    // With port 0 the system picks the port, so the real one is read back from the socket.
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                                : reinterpret_cast<sockaddr_in&>(address).sin_port);
    listenFd_ = fd;

    int threads = limits_.threads;
    if (threads <= 0) {
        // hardware_concurrency() may return 0 when unknown, which gives 1 thread; 16 cores give 4.
        threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    }
    for (int i = 0; i < threads; ++i) {
        // The size before push_back is the index this loop will get, so its tickets lead back to
        // it.
        auto loop = std::make_unique<HttpEventLoop>(handler_, limits_, listenFd_, loops_.size());
        if (!loop->init(error)) {
            loops_.clear();
            ::close(listenFd_);
            listenFd_ = -1;
            return false;
        }
        loops_.push_back(std::move(loop));
    }
    // Threads start only once every loop is set up, so a failed init() has none to end.
    for (auto& loop : loops_) {
        loop->start();
    }
    return true;
}

void HttpEventServer::stop() {
    std::lock_guard<std::mutex> lock(loopsMutex_);
    // All loops are asked before the first is waited for, so they wind down side by side.
    for (auto& loop : loops_) {
        loop->requestStop();
    }
    for (auto& loop : loops_) {
        loop->join();
    }
    loops_.clear();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void HttpEventServer::releaseHeld() {
    std::lock_guard<std::mutex> lock(loopsMutex_);
    for (auto& loop : loops_) {
        loop->requestRelease();
    }
}

void HttpEventServer::complete(const HttpRequest::Ticket& ticket, HttpResponse response) {
    std::lock_guard<std::mutex> lock(loopsMutex_);
    // After stop() the list is empty, so a late answer is dropped here.
    if (ticket.loop < loops_.size()) {
        loops_[ticket.loop]->post(ticket, std::move(response));
    }
}

void HttpEventServer::complete(const std::vector<HttpRequest::Ticket>& tickets,
                               std::vector<HttpResponse>& answers) {
    std::lock_guard<std::mutex> lock(loopsMutex_);
    // Tickets for loops 0, 1, 0 become two lists and two posts instead of three. The responses are
    // moved out of `answers`.
    std::vector<std::vector<HttpEventLoop::Completed>> perLoop(loops_.size());
    for (size_t i = 0; i < tickets.size() && i < answers.size(); ++i) {
        if (tickets[i].loop < loops_.size()) {
            perLoop[tickets[i].loop].push_back({tickets[i], std::move(answers[i])});
        }
    }
    for (size_t loop = 0; loop < loops_.size(); ++loop) {
        if (!perLoop[loop].empty()) {
            loops_[loop]->post(perLoop[loop]);
        }
    }
}
