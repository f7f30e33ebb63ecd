#pragma once

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A PostgreSQL server of the test's own: initdb into a fresh folder, started on a free loopback
// port, stopped and removed by the destructor. As root it runs as the "postgres" user, since the
// server refuses to run as root.
class PostgresForTest {
public:
    // Empty when the binaries are absent; otherwise start() says whether it came up.
    static std::string binaries() {
        const std::string initdb = ZELVORIA_INITDB;
        if (initdb.empty() || !std::filesystem::exists(initdb)) {
            return {};
        }
        // The real folder, where psql lies beside initdb, not a folder of links to some of them.
        return std::filesystem::canonical(initdb).parent_path().string();
    }

    bool start(std::string* error) {
        const std::string bin = binaries();
        char folder[] = "/tmp/zelvoria_pg_XXXXXX";
        if (bin.empty() || mkdtemp(folder) == nullptr) {
            *error = "no PostgreSQL binaries or no temporary folder";
            return false;
        }
        folder_ = folder;
        port_ = freePort();
        if (geteuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (user == nullptr || chown(folder, user->pw_uid, user->pw_gid) != 0) {
                *error = "running as root and there is no postgres user to run the server";
                return false;
            }
            asUser_ = "runuser -u postgres -- ";
        }
        const std::string data = folder_ + "/data";
        const std::string log = folder_ + "/setup.log";         // written by this process
        const std::string serverLog = folder_ + "/server.log";  // written by the server's user
        const std::string init = asUser_ + bin + "/initdb -D " + data +
                                 " -A trust -U zelvoria --no-sync -E UTF8 --locale=C.UTF-8 > " + log +
                                 " 2>&1";
        const std::string run = asUser_ + bin + "/pg_ctl -D " + data + " -l " + serverLog +
                                " -w -t 30 -o \"-p " + std::to_string(port_) + " -k " + folder_ +
                                " -c listen_addresses=127.0.0.1 -c fsync=off\" start >> " + log + " 2>&1";
        if (std::system(init.c_str()) != 0 || std::system(run.c_str()) != 0) {
            std::ifstream setup(log);
            std::ifstream server(serverLog);
            std::stringstream text;
            text << setup.rdbuf() << server.rdbuf();
            *error = "PostgreSQL did not start:\n" + text.str();
            return false;
        }
        started_ = true;
        return true;
    }

    // Stops the server as an administrator would (each connection is told, then closed) and
    // starts it again on the same port; false with *error.
    bool restart(std::string* error) {
        const std::string log = folder_ + "/setup.log";
        const std::string command = asUser_ + binaries() + "/pg_ctl -D " + folder_ + "/data -l " + folder_ +
                                    "/server.log -m fast -w -t 30 restart >> " + log + " 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            *error = "PostgreSQL did not restart:\n" + text.str();
            return false;
        }
        return true;
    }

    // The first value that a query gives, as psql prints it; empty when it fails.
    std::string value(const std::string& sql) const {
        const std::string log = folder_ + "/value.txt";
        const std::string command =
            binaries() + "/psql -Atq -d " + url() + " -c \"" + sql + "\" > " + log + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            return {};
        }
        std::ifstream in(log);
        std::string line;
        std::getline(in, line);
        return line;
    }

    std::string url() const {
        return "postgresql://zelvoria@127.0.0.1:" + std::to_string(port_) + "/postgres";
    }

    // Runs SQL through psql against the test's database: empty when it went, else psql's output.
    std::string run(const std::string& sql) const {
        const std::string script = folder_ + "/script.sql";
        const std::string log = folder_ + "/psql.log";
        std::ofstream(script) << sql;
        const std::string command =
            binaries() + "/psql -q -v ON_ERROR_STOP=1 -d " + url() + " -f " + script + " > " + log + " 2>&1";
        if (std::system(command.c_str()) == 0) {
            return {};
        }
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return "psql failed: " + text.str();
    }

    ~PostgresForTest() {
        if (started_) {
            const std::string stop = asUser_ + binaries() + "/pg_ctl -D " + folder_ +
                                     "/data -m immediate -w stop > /dev/null 2>&1";
            [[maybe_unused]] int ignored = std::system(stop.c_str());
        }
        if (!folder_.empty()) {
            std::error_code failure;
            std::filesystem::remove_all(folder_, failure);
        }
    }

private:
    static int freePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), size);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        close(fd);
        return ntohs(address.sin_port);
    }

    std::string folder_;
    std::string asUser_;
    int port_ = 0;
    bool started_ = false;
};
