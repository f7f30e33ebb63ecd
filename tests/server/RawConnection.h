#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

// A client at the level of the socket, for what a client library never sends: bytes as they are
// given, a half-close after them, the answers read until the server's end.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    struct Answer {
        int status = 0;
        std::string head;  // the status line and headers
        std::string body;
    };

    // The answers in `text`, one after another as the server wrote them, each by its
    // Content-Length; a cut answer ends the list.
    static std::vector<Answer> answersIn(const std::string& text) {
        std::vector<Answer> answers;
        size_t at = 0;
        while (text.compare(at, 9, "HTTP/1.1 ") == 0) {
            const size_t headEnd = text.find("\r\n\r\n", at);
            if (headEnd == std::string::npos) {
                break;
            }
            Answer answer;
            answer.head = text.substr(at, headEnd - at);
            answer.status = std::stoi(answer.head.substr(9, 3));
            const size_t length = answer.head.find("Content-Length: ");
            const size_t size = length == std::string::npos ? 0 : std::stoul(answer.head.substr(length + 16));
            if (text.size() < headEnd + 4 + size) {
                break;
            }
            answer.body = text.substr(headEnd + 4, size);
            answers.push_back(answer);
            at = headEnd + 4 + size;
        }
        return answers;
    }

    bool connected() const { return fd_ >= 0; }

    // All of `bytes`; false when the connection would not take them.
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return fd_ >= 0;
    }

    // Shuts this side for writing: the server reads the end of the client's requests.
    void halfClose() { shutdown(fd_, SHUT_WR); }

    // Everything the server sends until it closes, or until `timeoutMs` passed; *closed says which.
    std::string readToEnd(int timeoutMs, bool* closed = nullptr) {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool ended = false;
        while (!ended) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ended = true;
            } else {
                text.append(buffer, static_cast<size_t>(n));
            }
        }
        if (closed != nullptr) {
            *closed = ended;
        }
        return text;
    }

private:
    int fd_ = -1;
};
