/*
 * Tests the server as a separate process, judged by its exit status, its output, its HTTP answers
 * and the database it leaves behind. Program spawns the binary with stdout and stderr sent to
 * temporary files, and the tests poll those files because the child writes them while it runs. A
 * test that needs the server calls url() first, which waits for the announced address, then sends
 * requests or a signal, and then wait() to reap the child. The destructor kills and reaps a child
 * that is still running, so a failed assertion leaves no process behind. Some checks use
 * GameServer in-process instead, for its defaults and its URL.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "GameServer.h"
#include "HttpClient.h"
#include "ServerOptions.h"
#include "TestFolder.h"

// POSIX leaves this declaration to the program; posix_spawn is given it so that the child inherits
// the test's environment.
extern char** environ;

namespace {

// A file that cannot be opened reads as an empty string, so polling callers simply try again.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program started with `args`, its output going to files that the test reads.
class Program {
public:
    explicit Program(const std::vector<std::string>& args) {
        static int serial = 0;
        // The process id keeps parallel test processes apart, and the serial number keeps apart
        // the Programs within one process.
        const std::string base = testing::TempDir() + "zelvoria_server_" + std::to_string(getpid()) + "_" +
                                 std::to_string(serial++);
        outPath_ = base + ".out";
        errPath_ = base + ".err";
        // The array borrows the strings in `args`, which only have to live until posix_spawn
        // returns, as the child gets its own copy.
        std::vector<char*> argv{const_cast<char*>(ZELVORIA_SERVER_PROGRAM)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn returns an error number rather than setting -1, so only 0 means that there
        // is a child to wait for.
        started_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    bool started() const { return started_; }
    // The exit status; -1 when it did not exit normally, -2 when it still runs after `timeoutMs`
    // (negative: no limit), so that a program that should have refused to start fails the test
    // rather than hangs it.
    int wait(int timeoutMs = -1) {
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Also the way out for a second call: once the child is reaped, pid_ no longer names
            // it.
            if (!started_) {
                return -1;
            }
            // Without a limit this blocks until the child ends, so the deadline below matters only
            // for the polling WNOHANG calls, where 0 means still running.
            const pid_t done = waitpid(pid_, &status, timeoutMs < 0 ? 0 : WNOHANG);
            if (done == pid_) {
                break;
            }
            if (done != 0) {
                return -1;
            }
            if (std::chrono::steady_clock::now() >= until) {
                // started_ stays true here, so the destructor still kills and reaps the child.
                return -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Cleared once the child is reaped, so that the destructor does not signal a process id
        // the system may have given to another process.
        started_ = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Both signals are for a child not yet reaped by wait().
    void terminate() { kill(pid_, SIGTERM); }
    void killHard() { kill(pid_, SIGKILL); }
    // The base URL the program says it answers on; empty when it did not say so within 5 s.
    std::string url() const {
        const std::string prefix = "answering on ";
        // 500 tries 10 ms apart make the 5 s.
        for (int i = 0; i < 500; ++i) {
            const std::string text = out();
            const size_t at = text.find(prefix);
            // The space after the address shows that it was written whole; without this check a
            // half-written line could yield a URL with a cut-off port.
            if (at != std::string::npos && text.find(' ', at + prefix.size()) != std::string::npos) {
                const size_t start = at + prefix.size();
                return text.substr(start, text.find(' ', start) - start);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    std::string out() const { return readFile(outPath_); }
    std::string err() const { return readFile(errPath_); }

    ~Program() {
        if (started_) {
            // SIGKILL cannot be caught, so the unlimited wait that follows does end, and it leaves
            // no zombie.
            kill(pid_, SIGKILL);
            wait();
        }
        std::filesystem::remove(outPath_);
        std::filesystem::remove(errPath_);
    }

private:
    pid_t pid_ = 0;
    bool started_ = false;
    std::string outPath_;
    std::string errPath_;
};

TEST(GameServerProgram, HelpAndBadArgumentsAnswerBeforeListening) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;  // in stdout for status 0, else in stderr
    };
    // Status 2 stands for a bad command line, 1 for a start that failed on well-formed arguments.
    // The latter cases pass port 0, so they cannot fail on a port already in use.
    const Case cases[] = {
        {{"--help"}, 0, "usage: zelvoria-server [--port N] [--bind ADDRESS] [--zone ZONE] [--db FILE|URI]"},
        {{"-h"}, 0, "--bind ADDRESS        address to listen on (default 127.0.0.1)"},
        {{"--verbose"}, 2, "unknown argument \"--verbose\""},
        {{"8080"}, 2, "unknown argument \"8080\""},
        {{"--port"}, 2, "--port needs a value"},
        {{"--port", "65536"}, 2, "--port wants a number from 0 to 65535, not \"65536\""},
        {{"--port=-1"}, 2, "--port wants a number from 0 to 65535, not \"-1\""},
        {{"--bind="}, 2, "--bind wants an address"},
        {{"--rate-limit", "ten"}, 2, "--rate-limit wants a number from 0 up, not \"ten\""},
        {{"--request-timeout", "0"}, 2, "--request-timeout wants seconds from 1 to 3600"},
        {{"--db="}, 2, "--db wants a file"},
        {{"--web="}, 2, "--web wants the folder of a browser build"},
        {{"--web", "/nonexistent-folder/web", "--port", "0", "--db", ":memory:"}, 1, "not a folder"},
        {{"--zone", "Mars/Olympus", "--port", "0", "--db", ":memory:"}, 1, "Mars/Olympus"},
        {{"--zone", "right/Pacific/Honolulu", "--port", "0", "--db", ":memory:"},
         1,
         "the time zone \"right/Pacific/Honolulu\" cannot be served"},
        {{"--zone", "Factory", "--port", "0", "--db", ":memory:"},
         1,
         "the time zone \"Factory\" cannot be served"},
        {{"--port", "0", "--db", "/nonexistent-folder/x/ranking.sqlite"},
         1,
         "cannot open the ranking database"},
    };
    for (const Case& c : cases) {
        Program program(c.args);
        ASSERT_TRUE(program.started());
        const std::string& first = c.args.front();
        // A program that wrongly starts to serve gives -2 here, which matches no case, and is
        // killed when `program` leaves scope.
        EXPECT_EQ(program.wait(5000), c.status) << first;
        const std::string text = c.status == 0 ? program.out() : program.err();
        EXPECT_NE(text.find(c.message), std::string::npos) << first << ": " << text;
        if (c.status == 2) {
            EXPECT_NE(text.find("usage:"), std::string::npos) << first << ": the usage follows the message";
        }
    }
}

TEST(GameServerProgram, ListensOnLoopbackUntilTerminated) {
    EXPECT_EQ(GameServer::Options{}.bind, "127.0.0.1")
        << "only this machine may reach the server unless asked";

    Program program({"--port", "0", "--db", ":memory:"});
    ASSERT_TRUE(program.started());
    std::string out;
    // Waits up to 5 s for a complete first line, as the file may be read in the middle of a write.
    for (int i = 0; i < 500 && out.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        out = program.out();
    }
    // rfind from position 0 can match only at the start, so this is a prefix test; the port is
    // left out because the system picks it.
    EXPECT_EQ(out.rfind("zelvoria-server: answering on http://127.0.0.1:", 0), 0u) << out;
    program.terminate();
    // A server that died of SIGTERM instead of handling it would give -1.
    EXPECT_EQ(program.wait(), 0);
}

TEST(GameServerUrl, BaseUrlNamesAnAddressAClientCanReach) {
    // The servers are built but not started, so the port stays the 0 it was given. The wildcard
    // address becomes loopback, and an IPv6 address gets the brackets a URL needs.
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "http://127.0.0.1:0"}, {"0.0.0.0", "http://127.0.0.1:0"},
        {"localhost", "http://127.0.0.1:0"}, {"192.168.1.20", "http://192.168.1.20:0"},
        {"::1", "http://[::1]:0"},
    };
    for (const auto& [bind, url] : cases) {
        EXPECT_EQ(GameServer(serverOptions(bind, 0, "UTC")).baseUrl(), url) << bind;
    }
}

// Appended, not "p" + ...: GCC 12 at -O2 warns wrongly (-Wrestrict) on that here.
std::string playerId(int i) {
    return std::string("p").append(std::to_string(i));
}

// Every submission the server answered is in the file, even when the server is killed outright in
// the middle of a stream of them; a server started again on the file shows them. Several clients
// post at once, so that the kill finds submissions batched into one transaction.
TEST(GameServerProgram, KilledServerKeepsEveryAnsweredSubmission) {
    const std::string folder = freshTestFolder("kill");
    const std::string db = folder + "/ranking.sqlite";
    constexpr int kClients = 8;
    constexpr int kTotal = 800;
    std::set<int> answered;
    {
        // Scores without replays: what is measured here is the writer, not the verifier.
        Program program({"--port", "0", "--db", db, "--rate-limit", "0", "--verify", "off"});
        ASSERT_TRUE(program.started());
        const std::string url = program.url();
        ASSERT_FALSE(url.empty()) << program.err();
        std::mutex answeredMutex;
        std::atomic<int> count{0};
        std::vector<std::thread> posters;
        for (int client = 0; client < kClients; ++client) {
            posters.emplace_back([&, client] {
                // Each client takes every eighth number, client 3 for instance 3, 11, 19, so no
                // two post the same player or score.
                for (int i = client; i < kTotal; i += kClients) {
                    // Appended, not "p" + ...: GCC 12 warns wrongly (-Wrestrict) on that in a lambda.
                    const std::string player = std::string("p").append(std::to_string(i));
                    const nlohmann::json body = {
                        {"player", player}, {"name", "n"}, {"chara", i % 2}, {"score", i}};
                    // Only a 200 counts as answered. After the kill the requests fail, which is
                    // what ends the threads.
                    if (request(url + "/ranking", "POST", body.dump(), 2000).status != 200) {
                        break;
                    }
                    std::lock_guard<std::mutex> lock(answeredMutex);
                    answered.insert(i);
                    // Raised after the insert, so a count of 100 means that the set already holds
                    // 100 numbers.
                    ++count;
                }
            });
        }
        while (count < 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        program.killHard();
        // After the joins no thread touches `answered`, so the code below reads it without the
        // lock.
        for (std::thread& poster : posters) {
            poster.join();
        }
        // Besides checking the status, this reaps the server, so the file is examined only once
        // its writer is gone.
        EXPECT_EQ(program.wait(), -1) << "killed, not exited";
    }
    ASSERT_GE(answered.size(), 100u);
    ASSERT_LT(answered.size(), static_cast<size_t>(kTotal)) << "the kill came after the stream had ended";

    sqlite3* handle = nullptr;
    // Opened read-only and before the second server starts, so a missing file is an error rather
    // than a new empty database.
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT player FROM ranking", -1, &select, nullptr), SQLITE_OK);
    std::set<std::string> stored;
    while (sqlite3_step(select) == SQLITE_ROW) {
        stored.insert(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    }
    sqlite3_finalize(select);
    sqlite3_close(handle);
    // Checked one way only: the file may also hold submissions that were stored but whose answer
    // the kill cut off.
    for (int i : answered) {
        EXPECT_TRUE(stored.count(playerId(i))) << "answered submission " << i << " was lost";
    }

    Program again({"--port", "0", "--db", db});
    const std::string url = again.url();
    ASSERT_FALSE(url.empty()) << again.err();
    const auto board =
        nlohmann::json::parse(request(url + "/ranking?chara=1&limit=100").body, nullptr, false);
    int highest = -1;  // the best answered score of heroine 1 (odd numbers)
    for (int i : answered) {
        // The set runs in ascending order, so the last odd number wins: 1, 2, 5, 8 gives 5.
        highest = i % 2 == 1 ? i : highest;
    }
    ASSERT_FALSE(board["entries"].empty());
    // Not an equality, since a higher score may have been stored without its answer reaching the
    // client.
    EXPECT_GE(board["entries"][0]["score"].get<int>(), highest);
    std::filesystem::remove_all(folder);
}

}  // namespace
