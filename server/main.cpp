#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "GameServer.h"

namespace {

const char* kUsage =
    "usage: zelvoria-server [--port N] [--bind ADDRESS] [--zone ZONE]\n"
    "  --port N        TCP port, 0 for any free one (default 8080)\n"
    "  --bind ADDRESS  address to listen on (default 127.0.0.1)\n"
    "  --zone ZONE     tz database zone of the day endpoint (default Asia/Tokyo)\n"
    "  --help          this text\n"
    "Answers GET /zelvo/date.php (YYYYMMDD) and /zelvo/unixtime.php (seconds).\n";

int usageError(const std::string& message) {
    std::cerr << "zelvoria-server: " << message << "\n" << kUsage;
    return 2;
}

bool parsePort(const std::string& text, int* port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *port = std::stoi(text);
    return *port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    GameServer::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        const auto equals = arg.find('=');
        const bool inlineValue = arg.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inlineValue) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg != "--port" && arg != "--bind" && arg != "--zone") {
            return usageError("unknown argument \"" + arg + "\"");
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                return usageError(arg + " needs a value");
            }
            value = argv[++i];
        }
        if (arg == "--port") {
            if (!parsePort(value, &options.port)) {
                return usageError("--port wants a number from 0 to 65535, not \"" + value + "\"");
            }
        } else if (arg == "--bind") {
            if (value.empty()) {
                return usageError("--bind wants an address");
            }
            options.bind = value;
        } else {
            options.zone = value;
        }
    }

    // Block the stop signals before the server's threads exist, so that only sigwait hears them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    GameServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::cerr << "zelvoria-server: " << error << "\n";
        return 1;
    }
    std::cout << "zelvoria-server: answering on " << server.baseUrl() << " (zone " << options.zone << ")"
              << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
