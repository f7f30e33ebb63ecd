#include "GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>

namespace {

constexpr const char* kDayPath = "/zelvo/date.php";
constexpr const char* kTimePath = "/zelvo/unixtime.php";

int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

GameServer::GameServer(Options options) : options_(std::move(options)), clock_(systemSeconds) {}

GameServer::~GameServer() {
    stop();
}

bool GameServer::start(std::string* error) {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    if (listener_) {
        return true;
    }
    if (options_.port < 0 || options_.port > 65535) {
        if (error != nullptr) {
            *error = "port out of range: " + std::to_string(options_.port);
        }
        return false;
    }
    std::string zoneError;
    auto zone = TimeZone::load(options_.zone, &zoneError);
    if (!zone) {
        if (error != nullptr) {
            *error = zoneError;
        }
        return false;
    }
    zone_ = std::move(zone);
    return listen(error);
}

bool GameServer::listen(std::string* error) {
    uint64_t generation = 0;
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = generation_;
        port = port_ != 0 ? port_ : options_.port;
    }
    auto server = std::make_unique<httplib::Server>();
    // The library's default shares the port with any other listener (SO_REUSEPORT), which would
    // hide a busy port; reusing the address alone still lets setListening(true) rebind at once.
    server->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->Get(".*", [this, generation](const httplib::Request& request, httplib::Response& response) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return !silent_ || generation_ != generation; });
            if (generation_ != generation) {
                // The listener is going away: the held client gets no answer worth reading.
                response.status = 503;
                response.set_header("Connection", "close");
                return;
            }
        }
        int status = 200;
        std::string body;
        answer(request.path, &status, &body);
        response.status = status;
        response.set_content(body, "text/plain");
    });

    const int bound = port == 0 ? server->bind_to_any_port(options_.bind)
                                : (server->bind_to_port(options_.bind, port) ? port : -1);
    if (bound <= 0) {
        if (error != nullptr) {
            *error = "cannot listen on " + options_.bind + ":" + std::to_string(port);
        }
        return false;
    }

    // The listener only hears stop() once its loop runs, so wait for that before handing it out.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    httplib::Server* raw = server.get();
    std::thread thread([raw, finished] {
        raw->listen_after_bind();
        finished->store(true);
    });
    while (!raw->is_running() && !finished->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (finished->load()) {
        thread.join();
        if (error != nullptr) {
            *error = "the listener on " + options_.bind + ":" + std::to_string(bound) + " ended at once";
        }
        return false;
    }
    listener_ = std::move(server);
    thread_ = std::move(thread);
    std::lock_guard<std::mutex> lock(mutex_);
    port_ = bound;
    return true;
}

void GameServer::shutDownListener() {
    if (!listener_) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
    }
    wake_.notify_all();
    listener_->stop();
    thread_.join();
    listener_.reset();
}

void GameServer::stop() {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    shutDownListener();
}

bool GameServer::setListening(bool listening) {
    std::lock_guard<std::mutex> lifecycle(listenerMutex_);
    if (!listening) {
        shutDownListener();
        return true;
    }
    if (listener_) {
        return true;
    }
    if (!zone_) {
        return false;  // never started: there is no port to listen on again
    }
    return listen(nullptr);
}

int GameServer::port() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return port_;
}

std::string GameServer::baseUrl() const {
    const std::string& bind = options_.bind;
    const bool local = bind == "0.0.0.0" || bind == "::" || bind == "localhost" || bind.rfind("127.", 0) == 0;
    std::string host = bind;
    if (local) {
        host = "127.0.0.1";
    } else if (bind.find(':') != std::string::npos) {
        host = "[" + bind + "]";  // an IPv6 address: unbracketed, its colons would read as the port's
    }
    return "http://" + host + ":" + std::to_string(port());
}

void GameServer::setClock(std::function<int64_t()> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = clock ? std::move(clock) : std::function<int64_t()>(systemSeconds);
}

void GameServer::setSilent(bool silent) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        silent_ = silent;
    }
    wake_.notify_all();
}

void GameServer::setDay(std::optional<std::string> day) {
    std::lock_guard<std::mutex> lock(mutex_);
    day_ = std::move(day);
}

void GameServer::setReply(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = Reply{status, body};
}

void GameServer::clearReply(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.erase(path);
}

void GameServer::answer(const std::string& path, int* status, std::string* body) {
    std::function<int64_t()> clock;
    std::optional<std::string> day;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto reply = replies_.find(path);
        if (reply != replies_.end()) {
            *status = reply->second.status;
            *body = reply->second.body;
            return;
        }
        clock = clock_;
        day = day_;
    }
    // The clock runs outside the lock: it may be slow or take locks of its own.
    if (path == kDayPath) {
        *body = day ? *day : zone_->dayText(clock());
    } else if (path == kTimePath) {
        *body = std::to_string(clock());
    } else {
        *status = 404;
        *body = "not found";
    }
}
