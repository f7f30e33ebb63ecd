#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "HttpClient.h"

namespace {

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the server has closed `fd` (it reads the end, after any answer it sent).
bool closedByServer(int fd) {
    char buffer[512];
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 0) <= 0) {
            return false;
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
            return n == 0 || errno != EAGAIN;
        }
    }
}

// Clients that send a request a few bytes at a time, and clients that connect and send nothing,
// hold only their own sockets: an ordinary client is answered while they are there, and the
// server closes them once their request time or idle time is over, however steadily they trickle.
TEST(SlowClients, NeitherTricklingNorIdleClientsKeepOthersWaiting) {
    constexpr int kTricklers = 200;
    constexpr int kIdle = 2000;
    // Room for every socket of both ends in this one process.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur =
        std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 2 * (kTricklers + kIdle) + 256));
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    ASSERT_GE(files.rlim_cur, static_cast<rlim_t>(2 * (kTricklers + kIdle) + 128))
        << "the file limit is too low for this test";

    GameServer::Options options;
    options.port = 0;
    options.limits.requestMs = 1500;
    options.limits.idleMs = 1500;
    options.limits.threads = 2;
    GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    std::vector<int> tricklers;
    std::vector<int> idle;
    for (int i = 0; i < kTricklers; ++i) {
        tricklers.push_back(connectTo(server.port()));
        ASSERT_GE(tricklers.back(), 0);
        const std::string start = "GET /zelvo/unixtime.php HTTP/1.1\r\nHost: x\r\n";
        ASSERT_EQ(send(tricklers.back(), start.data(), start.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(start.size()));
    }
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(connectTo(server.port()));
        ASSERT_GE(idle.back(), 0);
    }

    // With all of them open, an ordinary request is answered at once; a server that gave each of
    // them a worker would keep it waiting far beyond the client's second.
    const HttpAnswer answer = request(urlOf(server.port(), "/zelvo/unixtime.php"), "GET", "", 1000);
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.status, 200);

    // Every 200 ms each trickler sends one more header line, for three seconds: twice its time.
    const auto start = std::chrono::steady_clock::now();
    int line = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        const std::string header = "X-Slow-" + std::to_string(line++) + ": 1\r\n";
        for (int fd : tricklers) {
            send(fd, header.data(), header.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    int tricklersClosed = 0;
    for (int fd : tricklers) {
        tricklersClosed += closedByServer(fd) ? 1 : 0;
        close(fd);
    }
    int idleClosed = 0;
    for (int fd : idle) {
        idleClosed += closedByServer(fd) ? 1 : 0;
        close(fd);
    }
    EXPECT_EQ(tricklersClosed, kTricklers);
    EXPECT_EQ(idleClosed, kIdle);
    EXPECT_EQ(request(urlOf(server.port(), "/zelvo/unixtime.php"), "GET", "", 1000).status, 200);
}

// A keep-alive client may send its requests back to back without waiting; each is answered, in
// order, on the one connection.
TEST(SlowClients, PipelinedRequestsAreAnsweredInOrder) {
    GameServer::Options options;
    options.port = 0;
    GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.setClock([] { return int64_t{1767225600}; });
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    const std::string requests =
        "GET /zelvo/unixtime.php HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /zelvo/date.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(send(fd, requests.data(), requests.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(requests.size()));
    std::string answers;
    char buffer[4096];
    ssize_t n = 0;
    timeval wait{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answers.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    const size_t time = answers.find("\r\n\r\n1767225600");
    const size_t missing = answers.find("HTTP/1.1 404");
    const size_t day = answers.find("\r\n\r\n20260101");
    EXPECT_NE(time, std::string::npos) << answers;
    EXPECT_NE(day, std::string::npos) << answers;
    EXPECT_LT(time, missing);
    EXPECT_LT(missing, day);
}

}  // namespace
