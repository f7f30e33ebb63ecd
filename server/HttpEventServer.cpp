#include "HttpEventServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_map>

namespace {

// How often a loop looks for connections past their time (ms): the deadlines are seconds long,
// so a tenth of a second late is no matter, and one sweep over a few thousand sockets is cheap.
constexpr int kSweepMs = 100;
constexpr int kReadChunk = 64 * 1024;
// How long a closing connection waits for the client's end after the last answer (ms).
constexpr int kLingerMs = 2000;

std::atomic<uint64_t> nextSerial{1};

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* reason(int status) {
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

enum class Parse { NeedMore, Done, Bad };

// Reads one request off the front of `in`. Done: *request is whole and *used bytes belong to it.
// Bad: *status says why and the connection is closed after the answer.
Parse parseRequest(const std::string& in, const HttpEventServer::Limits& limits, HttpRequest* request,
                   bool* keepAlive, size_t* used, int* status) {
    const size_t headEnd = in.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        if (in.size() > limits.maxHeadBytes) {
            *status = 431;
            return Parse::Bad;
        }
        return Parse::NeedMore;
    }
    if (headEnd > limits.maxHeadBytes) {
        *status = 431;
        return Parse::Bad;
    }
    *status = 400;
    const size_t lineEnd = in.find("\r\n");
    const std::string line = in.substr(0, lineEnd);
    const size_t space1 = line.find(' ');
    const size_t space2 = space1 == std::string::npos ? space1 : line.find(' ', space1 + 1);
    if (space1 == 0 || space2 == std::string::npos || line.find(' ', space2 + 1) != std::string::npos) {
        return Parse::Bad;
    }
    request->method = line.substr(0, space1);
    const std::string target = line.substr(space1 + 1, space2 - space1 - 1);
    const std::string version = line.substr(space2 + 1);
    if (target.empty() || target.front() != '/') {
        return Parse::Bad;
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        *status = version.rfind("HTTP/", 0) == 0 ? 505 : 400;
        return Parse::Bad;
    }
    const size_t question = target.find('?');
    request->path = target.substr(0, question);
    request->query = question == std::string::npos ? std::string() : target.substr(question + 1);

    request->headers.clear();
    size_t pos = lineEnd + 2;
    while (pos < headEnd) {
        const size_t end = in.find("\r\n", pos);
        const std::string header = in.substr(pos, end - pos);
        pos = end + 2;
        const size_t colon = header.find(':');
        // A folded line (leading blank) is obsolete and a common smuggling trick.
        if (colon == std::string::npos || colon == 0 || header[0] == ' ' || header[0] == '\t') {
            return Parse::Bad;
        }
        request->headers.emplace_back(lower(header.substr(0, colon)), trim(header.substr(colon + 1)));
    }

    const std::string connection = lower(request->header("connection"));
    *keepAlive = version == "HTTP/1.1" ? connection.find("close") == std::string::npos
                                       : connection.find("keep-alive") != std::string::npos;

    if (!request->header("transfer-encoding").empty()) {
        *status = 411;  // only bodies with a Content-Length are read
        return Parse::Bad;
    }
    size_t length = 0;
    bool seenLength = false;
    for (const auto& [key, value] : request->headers) {
        if (key != "content-length") {
            continue;
        }
        if (value.empty() || value.size() > 12 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
            return Parse::Bad;
        }
        const size_t parsed = std::stoull(value);
        if (seenLength && parsed != length) {
            return Parse::Bad;
        }
        length = parsed;
        seenLength = true;
    }
    if (length > limits.maxBodyBytes) {
        *status = 413;
        return Parse::Bad;
    }
    const size_t bodyStart = headEnd + 4;
    if (in.size() - bodyStart < length) {
        return Parse::NeedMore;
    }
    request->body = in.substr(bodyStart, length);
    *used = bodyStart + length;
    return Parse::Done;
}

void appendResponse(const HttpResponse& response, bool head, bool close, std::string* out) {
    out->append("HTTP/1.1 ");
    out->append(std::to_string(response.status));
    out->push_back(' ');
    out->append(reason(response.status));
    out->append("\r\nContent-Type: ");
    out->append(response.contentType);
    out->append("\r\nContent-Length: ");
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

std::string peerText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    }
    return text;
}

}  // namespace

class HttpEventServer::Loop {
public:
    // An answer given by complete(), waiting for this loop's thread.
    struct Completed {
        HttpRequest::Ticket ticket;
        HttpResponse response;
    };

    Loop(HttpEventServer* owner, int listenFd, size_t index)
        : owner_(owner), listenFd_(listenFd), index_(index) {}

    ~Loop() {
        for (auto& [fd, connection] : connections_) {
            ::close(fd);
        }
        if (epollFd_ >= 0) {
            ::close(epollFd_);
        }
        if (wakeFd_ >= 0) {
            ::close(wakeFd_);
        }
    }

    bool init(std::string* error) {
        epollFd_ = epoll_create1(EPOLL_CLOEXEC);
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epollFd_ < 0 || wakeFd_ < 0) {
            *error = std::string("cannot create the event loop: ") + std::strerror(errno);
            return false;
        }
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = wakeFd_;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake);
        watchListener();
        return true;
    }

    void start() {
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "http-loop");  // for top -H and the profilers
            run();
        });
    }

    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void requestStop() {
        stop_ = true;
        wake();
    }

    void requestRelease() {
        release_ = true;
        wake();
    }

    void post(const HttpRequest::Ticket& ticket, HttpResponse response) {
        std::vector<Completed> one;
        one.push_back({ticket, std::move(response)});
        post(one);
    }

    void post(std::vector<Completed>& answers) {
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(completedMutex_);
            first = completed_.empty();
            for (Completed& answer : answers) {
                completed_.push_back(std::move(answer));
            }
        }
        // The loop takes every waiting answer when it wakes: one wake for all that wait.
        if (first) {
            wake();
        }
    }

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
        uint64_t serial = 0;
        HttpRequest held;
        bool heldHead = false;
        bool heldKeepAlive = true;
        bool deferred = false;  // held for complete(), not for releaseHeld()
    };

    void wake() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
    }

    void watchListener() {
        epoll_event listen{};
        // Exclusive: a new connection wakes one loop, not all of them.
        listen.events = EPOLLIN | EPOLLEXCLUSIVE;
        listen.data.fd = listenFd_;
        listening_ = epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listen) == 0;
    }

    void run() {
        epoll_event events[256];
        int64_t nextSweep = nowMs() + kSweepMs;
        while (!stop_) {
            const int wait = static_cast<int>(std::max<int64_t>(0, nextSweep - nowMs()));
            const int count = epoll_wait(epollFd_, events, 256, wait);
            for (int i = 0; i < count && !stop_; ++i) {
                const int fd = events[i].data.fd;
                if (fd == listenFd_) {
                    acceptAll();
                } else if (fd == wakeFd_) {
                    uint64_t value = 0;
                    [[maybe_unused]] ssize_t ignored = ::read(wakeFd_, &value, sizeof value);
                    if (release_.exchange(false)) {
                        releaseHeld();
                    }
                    deliverCompleted();
                } else {
                    serve(fd, events[i].events);
                }
            }
            const int64_t now = nowMs();
            if (now >= nextSweep) {
                sweep(now);
                nextSweep = now + kSweepMs;
            }
        }
        shutDown();
    }

    void acceptAll() {
        for (;;) {
            sockaddr_storage address{};
            socklen_t size = sizeof address;
            const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &size,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of sockets: stop hearing the listener until the next sweep, or the loop
                    // would spin on a connection it cannot take.
                    epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
                    listening_ = false;
                }
                return;
            }
            const int yes = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto connection = std::make_unique<Connection>();
            connection->fd = fd;
            connection->serial = nextSerial++;
            connection->peer = peerText(address);
            connection->deadline = nowMs() + owner_->limits_.idleMs;
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP;
            event.data.fd = fd;
            if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) {
                ::close(fd);
                continue;
            }
            connections_[fd] = std::move(connection);
        }
    }

    void serve(int fd, uint32_t events) {
        const auto found = connections_.find(fd);
        if (found == connections_.end()) {
            return;
        }
        Connection& c = *found->second;
        if (events & (EPOLLERR | EPOLLHUP)) {
            close(c);
            return;
        }
        if (events & EPOLLOUT) {
            if (!flush(c)) {
                return;
            }
            if (!c.writing && !c.in.empty()) {
                // Requests that came while the answers drained.
                process(c);
                return;
            }
        }
        if (events & (EPOLLIN | EPOLLRDHUP)) {
            readFrom(c);
        }
    }

    void readFrom(Connection& c) {
        char buffer[kReadChunk];
        if (c.phase == Phase::Closing) {
            // Our answer is out and our side shut; wait for the client's end and drop what it sends.
            ssize_t n = 0;
            while ((n = ::recv(c.fd, buffer, sizeof buffer, 0)) > 0) {
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                close(c);
            }
            return;
        }
        bool peerClosed = false;
        for (;;) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.in.append(buffer, static_cast<size_t>(n));
                // More than one full request's worth unread means the client does not wait for
                // answers; stop reading and let the answers catch up.
                if (c.in.size() > owner_->limits_.maxHeadBytes + owner_->limits_.maxBodyBytes) {
                    break;
                }
                continue;
            }
            if (n == 0) {
                peerClosed = true;
            } else if (errno == EINTR) {
                continue;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                close(c);
                return;
            }
            break;
        }
        if (c.in.size() > 2 * (owner_->limits_.maxHeadBytes + owner_->limits_.maxBodyBytes)) {
            close(c);  // a held or backed-up connection that keeps sending
            return;
        }
        if (peerClosed) {
            // A client that closed its side has no use for answers still to come.
            close(c);
            return;
        }
        if (c.phase == Phase::Idle && !c.in.empty()) {
            c.phase = Phase::Reading;
            c.deadline = nowMs() + owner_->limits_.requestMs;
        }
        process(c);
    }

    // Answers every whole request in the buffer, then writes the answers at once.
    void process(Connection& c) {
        const Limits& limits = owner_->limits_;
        while (c.phase != Phase::Held && c.phase != Phase::Closing && !c.closeAfterWrite && !c.in.empty()) {
            HttpRequest request;
            bool keepAlive = true;
            size_t used = 0;
            int status = 0;
            const Parse result = parseRequest(c.in, limits, &request, &keepAlive, &used, &status);
            if (result == Parse::NeedMore) {
                break;
            }
            if (result == Parse::Bad) {
                HttpResponse error;
                error.status = status;
                error.body = std::string(reason(status)) + "\n";
                appendResponse(error, false, true, &c.out);
                c.closeAfterWrite = true;
                c.in.clear();
                break;
            }
            c.in.erase(0, used);
            request.peer = c.peer;
            request.ticket = HttpRequest::Ticket{index_, c.fd, c.serial};
            answer(c, std::move(request), keepAlive);
            if (c.phase != Phase::Held && !c.in.empty()) {
                // The next pipelined request starts its own time now.
                c.phase = Phase::Reading;
                c.deadline = nowMs() + limits.requestMs;
            }
        }
        if (c.phase != Phase::Held && c.phase != Phase::Closing && c.in.empty()) {
            if (c.phase == Phase::Reading) {
                c.deadline = nowMs() + limits.idleMs;
            }
            c.phase = Phase::Idle;
        }
        flush(c);
    }

    void answer(Connection& c, HttpRequest request, bool keepAlive) {
        const bool head = request.method == "HEAD";
        std::optional<HttpResponse> response = owner_->handler_(request);
        if (!response || response->deferred) {
            c.phase = Phase::Held;
            c.heldHead = head;
            c.heldKeepAlive = keepAlive;
            c.deferred = response.has_value();
            if (c.deferred) {
                c.deadline = nowMs() + owner_->limits_.requestMs;
            } else {
                c.held = std::move(request);
            }
            return;
        }
        const bool close = !keepAlive || response->close;
        appendResponse(*response, head, close, &c.out);
        c.closeAfterWrite = close;
        c.phase = Phase::Reading;  // process() settles Idle or Reading from what is left
    }

    // False when the connection was closed.
    bool flush(Connection& c) {
        while (c.outSent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
            if (n > 0) {
                c.outSent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!c.writing) {
                    c.writing = true;
                    c.writeDeadline = nowMs() + owner_->limits_.writeMs;
                    setEvents(c);
                }
                return true;
            }
            close(c);
            return false;
        }
        c.out.clear();
        c.outSent = 0;
        if (c.closeAfterWrite) {
            // Half-close and wait for the client's end: closing with its bytes unread would reset
            // the connection and could destroy the answer before the client read it.
            shutdown(c.fd, SHUT_WR);
            c.phase = Phase::Closing;
            c.in.clear();
            c.deadline = nowMs() + kLingerMs;
            if (c.writing) {
                c.writing = false;
                setEvents(c);
            }
            return true;
        }
        if (c.writing) {
            c.writing = false;
            setEvents(c);
            if (c.phase == Phase::Idle) {
                c.deadline = nowMs() + owner_->limits_.idleMs;  // idle from the end of the answer
            }
        }
        return true;
    }

    void setEvents(Connection& c) {
        epoll_event event{};
        // While answers wait to drain, reading pauses: a client that sends without reading is
        // held back by its own socket buffers.
        event.events = EPOLLRDHUP | (c.writing ? EPOLLOUT : EPOLLIN);
        event.data.fd = c.fd;
        epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
    }

    void deliverCompleted() {
        std::vector<Completed> ready;
        {
            std::lock_guard<std::mutex> lock(completedMutex_);
            ready.swap(completed_);
        }
        for (Completed& done : ready) {
            const auto found = connections_.find(done.ticket.fd);
            if (found == connections_.end()) {
                continue;
            }
            Connection& c = *found->second;
            if (c.serial != done.ticket.serial || c.phase != Phase::Held || !c.deferred) {
                continue;  // that client went away and the socket number was reused
            }
            const bool close = !c.heldKeepAlive || done.response.close;
            appendResponse(done.response, c.heldHead, close, &c.out);
            c.closeAfterWrite = close;
            c.deferred = false;
            c.phase = Phase::Reading;
            process(c);
        }
    }

    void releaseHeld() {
        std::vector<int> held;
        for (auto& [fd, connection] : connections_) {
            if (connection->phase == Phase::Held && !connection->deferred) {
                held.push_back(fd);
            }
        }
        for (int fd : held) {
            const auto found = connections_.find(fd);
            if (found == connections_.end()) {
                continue;
            }
            Connection& c = *found->second;
            c.phase = Phase::Reading;
            HttpRequest request = std::move(c.held);
            answer(c, std::move(request), c.heldKeepAlive);
            if (c.phase != Phase::Held) {
                process(c);
            }
        }
    }

    void sweep(int64_t now) {
        if (!listening_) {
            watchListener();
        }
        std::vector<int> late;
        for (const auto& [fd, connection] : connections_) {
            const Connection& c = *connection;
            // While an answer drains, only its own time counts.
            const bool overdue = !c.writing && (c.phase != Phase::Held || c.deferred) && now >= c.deadline;
            if (overdue || (c.writing && now >= c.writeDeadline)) {
                late.push_back(fd);
            }
        }
        for (int fd : late) {
            const auto found = connections_.find(fd);
            if (found == connections_.end()) {
                continue;
            }
            Connection& c = *found->second;
            if ((c.phase == Phase::Reading || c.deferred) && !c.writing) {
                // A request that took too long hears why, as far as its socket takes it.
                HttpResponse timeout;
                timeout.status = c.deferred ? 503 : 408;
                timeout.body = c.deferred ? "the answer took too long\n" : "request took too long\n";
                std::string text;
                appendResponse(timeout, false, true, &text);
                [[maybe_unused]] ssize_t ignored = ::send(c.fd, text.data(), text.size(), MSG_NOSIGNAL);
            }
            close(c);
        }
    }

    void close(Connection& c) {
        const int fd = c.fd;
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        connections_.erase(fd);  // destroys c
    }

    void shutDown() {
        HttpResponse going;
        going.status = 503;
        going.body = "the server is stopping\n";
        std::string text;
        appendResponse(going, false, true, &text);
        for (auto& [fd, connection] : connections_) {
            if (connection->phase == Phase::Held) {
                [[maybe_unused]] ssize_t ignored = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
            }
            ::close(fd);
        }
        connections_.clear();
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
    }

    HttpEventServer* owner_;  // not owned; owns this loop
    const int listenFd_;      // owned by the server
    const size_t index_;      // in the server's loops_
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

HttpEventServer::HttpEventServer(Handler handler, Limits limits)
    : handler_(std::move(handler)), limits_(limits) {}

HttpEventServer::~HttpEventServer() {
    stop();
}

bool HttpEventServer::start(const std::string& bind, int port, std::string* error) {
    std::lock_guard<std::mutex> lock(loopsMutex_);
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
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                                : reinterpret_cast<sockaddr_in&>(address).sin_port);
    listenFd_ = fd;

    int threads = limits_.threads;
    if (threads <= 0) {
        threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    }
    for (int i = 0; i < threads; ++i) {
        auto loop = std::make_unique<Loop>(this, listenFd_, loops_.size());
        if (!loop->init(error)) {
            loops_.clear();
            ::close(listenFd_);
            listenFd_ = -1;
            return false;
        }
        loops_.push_back(std::move(loop));
    }
    for (auto& loop : loops_) {
        loop->start();
    }
    return true;
}

void HttpEventServer::stop() {
    std::lock_guard<std::mutex> lock(loopsMutex_);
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
    if (ticket.loop < loops_.size()) {
        loops_[ticket.loop]->post(ticket, std::move(response));
    }
}

void HttpEventServer::complete(const std::vector<HttpRequest::Ticket>& tickets,
                               std::vector<HttpResponse>& answers) {
    std::lock_guard<std::mutex> lock(loopsMutex_);
    std::vector<std::vector<Loop::Completed>> perLoop(loops_.size());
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
