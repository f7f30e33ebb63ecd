#include "HttpEventLoop.h"

#include <arpa/inet.h>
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

#include "HttpRequestParser.h"
#include "HttpResponseWriter.h"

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

std::string peerText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    }
    return text;
}

// The refusal of a request the parser could not read, by the status it gave.
HttpResponse unreadable(int status, const HttpEventServer::Limits& limits) {
    switch (status) {
        case 411:
            return HttpResponse::refusal(status, "a body is read only with a Content-Length");
        case 413:
            return HttpResponse::refusal(
                status, "the body must be at most " + std::to_string(limits.maxBodyBytes) + " bytes", "body");
        case 431:
            return HttpResponse::refusal(
                status, "the request head must be at most " + std::to_string(limits.maxHeadBytes) + " bytes");
        case 505:
            return HttpResponse::refusal(status, "only HTTP/1.1 and HTTP/1.0 are served");
        default:
            return HttpResponse::refusal(400, "the request could not be read");
    }
}

}  // namespace

HttpEventLoop::HttpEventLoop(const HttpEventServer::Handler& handler, const HttpEventServer::Limits& limits,
                             int listenFd, size_t index)
    : handler_(handler), limits_(limits), listenFd_(listenFd), index_(index) {}

HttpEventLoop::~HttpEventLoop() {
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

bool HttpEventLoop::init(std::string* error) {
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

void HttpEventLoop::start() {
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "http-loop");  // for top -H and the profilers
        run();
    });
}

void HttpEventLoop::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void HttpEventLoop::requestStop() {
    stop_ = true;
    wake();
}

void HttpEventLoop::requestRelease() {
    release_ = true;
    wake();
}

void HttpEventLoop::post(const HttpRequest::Ticket& ticket, HttpResponse response) {
    std::vector<Completed> one;
    one.push_back({ticket, std::move(response)});
    post(one);
}

void HttpEventLoop::post(std::vector<Completed>& answers) {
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

void HttpEventLoop::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
}

void HttpEventLoop::watchListener() {
    epoll_event listen{};
    // Exclusive: a new connection wakes one loop, not all of them.
    listen.events = EPOLLIN | EPOLLEXCLUSIVE;
    listen.data.fd = listenFd_;
    listening_ = epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listen) == 0;
}

void HttpEventLoop::run() {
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

void HttpEventLoop::acceptAll() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        const int fd =
            accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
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
        connection->deadline = nowMs() + limits_.idleMs;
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

void HttpEventLoop::serve(int fd, uint32_t events) {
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

void HttpEventLoop::readFrom(Connection& c) {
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
            if (c.in.size() > limits_.maxHeadBytes + limits_.maxBodyBytes) {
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
    if (c.in.size() > 2 * (limits_.maxHeadBytes + limits_.maxBodyBytes)) {
        close(c);  // a held or backed-up connection that keeps sending
        return;
    }
    if (peerClosed) {
        // A client may send its requests and shut its side at once (a half-close): what it sent
        // before its end is still answered, and the connection closes after the last answer.
        // A request held for silence is the exception: its client cannot be told from one that
        // went away, and silence holds until that client gives up.
        if (c.phase == Phase::Held && !c.deferred) {
            close(c);
            return;
        }
        c.peerClosed = true;
        setEvents(c);  // the end is heard once; from now on only the answers' writing counts
    }
    if (c.phase == Phase::Idle && !c.in.empty()) {
        c.phase = Phase::Reading;
        c.deadline = nowMs() + limits_.requestMs;
    }
    process(c);
}

void HttpEventLoop::process(Connection& c) {
    const HttpEventServer::Limits& limits = limits_;
    while (c.phase != Phase::Held && c.phase != Phase::Closing && !c.closeAfterWrite && !c.in.empty()) {
        HttpRequest request;
        bool keepAlive = true;
        size_t used = 0;
        int status = 0;
        const HttpRequestParser::Result result = HttpRequestParser::parse(
            c.in, {limits.maxHeadBytes, limits.maxBodyBytes}, &request, &keepAlive, &used, &status);
        if (result == HttpRequestParser::Result::NeedMore) {
            break;
        }
        if (result == HttpRequestParser::Result::Bad) {
            HttpResponseWriter::append(unreadable(status, limits), false, true, &c.out);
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
    if (c.peerClosed && c.phase != Phase::Held && c.phase != Phase::Closing) {
        // Every whole request is answered; what is left is one the client never finished.
        c.in.clear();
        c.closeAfterWrite = true;
    }
    if (c.phase != Phase::Held && c.phase != Phase::Closing && c.in.empty()) {
        if (c.phase == Phase::Reading) {
            c.deadline = nowMs() + limits.idleMs;
        }
        c.phase = Phase::Idle;
    }
    flush(c);
}

void HttpEventLoop::answer(Connection& c, HttpRequest request, bool keepAlive) {
    const bool head = request.method == "HEAD";
    std::optional<HttpResponse> response = handler_(request);
    if (!response || response->deferred) {
        c.phase = Phase::Held;
        c.heldHead = head;
        c.heldKeepAlive = keepAlive;
        c.deferred = response.has_value();
        if (c.deferred) {
            c.deadline = nowMs() + limits_.requestMs;
        } else {
            c.held = std::move(request);
        }
        return;
    }
    const bool close = !keepAlive || response->close;
    HttpResponseWriter::append(*response, head, close, &c.out);
    c.closeAfterWrite = close;
    c.phase = Phase::Reading;  // process() settles Idle or Reading from what is left
}

bool HttpEventLoop::flush(Connection& c) {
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
                c.writeDeadline = nowMs() + limits_.writeMs;
                setEvents(c);
            }
            return true;
        }
        close(c);
        return false;
    }
    c.out.clear();
    c.outSent = 0;
    if (c.closeAfterWrite && c.peerClosed) {
        // The client's end came already and everything before it was read: nothing unread can
        // reset the connection under the answer.
        close(c);
        return false;
    }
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
            c.deadline = nowMs() + limits_.idleMs;  // idle from the end of the answer
        }
    }
    return true;
}

void HttpEventLoop::setEvents(Connection& c) {
    epoll_event event{};
    // While answers wait to drain, reading pauses: a client that sends without reading is
    // held back by its own socket buffers.
    // Once the client's end has come there is nothing left to read, and a level-triggered end
    // would wake the loop forever.
    if (c.peerClosed) {
        event.events = c.writing ? static_cast<uint32_t>(EPOLLOUT) : 0u;
    } else {
        event.events = EPOLLRDHUP | (c.writing ? EPOLLOUT : EPOLLIN);
    }
    event.data.fd = c.fd;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
}

void HttpEventLoop::deliverCompleted() {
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
        HttpResponseWriter::append(done.response, c.heldHead, close, &c.out);
        c.closeAfterWrite = close;
        c.deferred = false;
        c.phase = Phase::Reading;
        process(c);
    }
}

void HttpEventLoop::releaseHeld() {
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

void HttpEventLoop::sweep(int64_t now) {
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
            const HttpResponse timeout =
                c.deferred ? HttpResponse::refusal(503, "the answer took too long; try again")
                           : HttpResponse::refusal(408, "the request took too long");
            std::string text;
            HttpResponseWriter::append(timeout, false, true, &text);
            [[maybe_unused]] ssize_t ignored = ::send(c.fd, text.data(), text.size(), MSG_NOSIGNAL);
        }
        close(c);
    }
}

void HttpEventLoop::close(Connection& c) {
    const int fd = c.fd;
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    connections_.erase(fd);  // destroys c
}

void HttpEventLoop::shutDown() {
    const HttpResponse going = HttpResponse::refusal(503, "the server is stopping; try again");
    std::string text;
    HttpResponseWriter::append(going, false, true, &text);
    for (auto& [fd, connection] : connections_) {
        if (connection->phase == Phase::Held) {
            [[maybe_unused]] ssize_t ignored = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
    }
    connections_.clear();
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
}
