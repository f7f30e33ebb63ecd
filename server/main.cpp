/*
 * Runs the server program: fills GameServer::Options from the command line, starts the server and
 * waits for a stop signal. Each argument is checked and stored as it is met, and the first bad one
 * ends the program with the usage text and status 2. The database folder and the installed web
 * build are looked for only after the loop, when their options were not given. The stop signals
 * are blocked before the server is made, because sigwait at the end takes them. A failed start
 * returns 1, a stop by signal 0.
 */
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "GameServer.h"
#include "RankingStoreFactory.h"

namespace {

// Goes to standard output for --help and to standard error after a bad argument. The defaults it
// names are set elsewhere, so a change there needs one here.
const char* kUsage =
    "usage: zelvoria-server [--port N] [--bind ADDRESS] [--zone ZONE] [--db FILE|URI] [options]\n"
    "  --port N              TCP port, 0 for any free one (default 8080)\n"
    "  --bind ADDRESS        address to listen on (default 127.0.0.1)\n"
    "  --zone ZONE           tz database zone of the day endpoint (default Asia/Tokyo)\n"
    "  --db FILE|URI         the ranking boards: a SQLite file (default\n"
    "                        $XDG_DATA_HOME/zelvoria-server/ranking.sqlite), :memory:, or\n"
    "                        postgresql://USER@HOST:PORT/DB to share one board between servers\n"
    "  --rate-limit N        ranking submissions per minute and client address, 0 = no limit\n"
    "                        (default 10)\n"
    "  --threads N           event loop threads, 0 = one per core up to four (default 0)\n"
    "  --request-timeout S   seconds a client has for a whole request, head and body (default 10)\n"
    "  --idle-timeout S      seconds a kept-alive connection may sit idle (default 5)\n"
    "  --verify MODE         require (default): a score counts only when the server's own\n"
    "                        replay of the battle submitted with it reaches it; prefer: such\n"
    "                        scores are kept, marked unverified; off: scores are taken as sent\n"
    "  --verifier FILE       the program that plays replays (default: zelvoria-verify beside\n"
    "                        this one)\n"
    "  --assets DIR          the asset pack the replays are played with (default: the verifier's)\n"
    "  --verify-threads N    replays played at once, 0 = one per core (default 0)\n"
    "  --verify-queue N      replays waiting at most; more are answered 503 (default 64)\n"
    "  --verify-cpu S        CPU seconds one replay may take (default 20)\n"
    "  --web DIR             serve the browser build in DIR at / (default: the installed one,\n"
    "                        share/zelvoria/web beside this program's bin/, when present)\n"
    "  --version             the version\n"
    "  --help                this text\n"
    "Answers GET /zelvo/date.php (YYYYMMDD) and /zelvo/unixtime.php (seconds), POST and GET\n"
    "/ranking (JSON), GET /ranking.html (the boards as a page) and GET /replay/ID (a board\n"
    "entry's replay, a script for zelvoria-sim or zelvoria --replay) and, with a browser build,\n"
    "the game at /.\n";

// The 2 it returns becomes the exit status, which tells a wrong command line from the 1 of a
// failed start.
int usageError(const std::string& message) {
    std::cerr << "zelvoria-server: " << message << "\n" << kUsage;
    return 2;
}

// Takes digits only, so signs, spaces and units are refused, and at most six of them, which keeps
// std::stoi from overflowing. *number is written before the range is checked: 70000 for a port
// returns false but has been stored, so callers must not use the value after a false.
bool parseNumber(const std::string& text, int low, int high, int* number) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *number = std::stoi(text);
    return *number >= low && *number <= high;
}

// An unset variable and an empty one both come back as an empty string, so callers need a single
// test.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The XDG data folder of the server, made when missing; empty when there is no home to put it in.
std::string defaultDatabase(std::string* error) {
    std::string base = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated like a missing one, and the folder under HOME is used in
    // its place.
    if (base.empty() || base.front() != '/') {
        const std::string home = environment("HOME");
        if (home.empty()) {
            *error = "no HOME or XDG_DATA_HOME for the ranking database; pass --db FILE";
            return {};
        }
        base = home + "/.local/share";
    }
    const std::string folder = base + "/zelvoria-server";
    std::error_code failure;
    // With an error_code the call reports a failure and does not throw; a folder that already
    // exists is no failure. With HOME=/srv/game the folder is
    // /srv/game/.local/share/zelvoria-server.
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        *error = "cannot create " + folder + " (" + failure.message() + "); pass --db FILE";
        return {};
    }
    return folder + "/ranking.sqlite";
}

// The browser build installed with this program (PREFIX/share/zelvoria/web for PREFIX/bin), or
// empty when there is none.
std::string installedWebBuild() {
    std::error_code failure;
    // The link leads to the running executable itself, so neither the working directory nor the
    // way the program was called matters.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        return {};
    }
    // The first parent_path() drops the program's name, the second its folder:
    // /usr/bin/zelvoria-server leads to /usr/share/zelvoria/web.
    const std::filesystem::path web = program.parent_path().parent_path() / "share" / "zelvoria" / "web";
    // A folder without index.html counts as no build, and an error while looking does too.
    return std::filesystem::is_regular_file(web / "index.html", failure) ? web.string() : std::string();
}

// zelvoria-verify beside this program (as installed), else the one of the build tree.
std::string defaultVerifier() {
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        const std::filesystem::path beside = self.parent_path() / "zelvoria-verify";
        if (std::filesystem::exists(beside, failure)) {
            return beside.string();
        }
    }
    // Reached when the link cannot be read or nothing of that name lies beside the program.
    return ZELVORIA_VERIFY_WORKER;
}

}  // namespace

int main(int argc, char** argv) {
    GameServer::Options options;
    options.openStore = RankingStoreFactory::open;
    options.openReplays = RankingStoreFactory::openReplays;
    options.verify = GameServer::Options::Verify::require;
    options.verifier.worker = defaultVerifier();
    // These record that an option was seen, so that the default database folder is not created
    // when --db names another place.
    bool dbGiven = false;
    bool webGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        const auto equals = arg.find('=');
        // Only arguments that begin with two dashes are split, and at the first equals sign:
        // --assets=/a=b gives the name --assets and the value /a=b.
        const bool inlineValue = arg.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inlineValue) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        // --help and --version act as soon as they are reached, so arguments after them are not
        // looked at, while a bad one before them still ends in a usage error.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "zelvoria-server " ZELVORIA_VERSION "\n";
            return 0;
        }
        // Names are checked before a value is taken, so a mistyped last option is called unknown
        // and not said to lack a value. The branches below rely on this list too: a new option
        // needs an entry here and a branch of its own ahead of the one for seconds.
        static const char* const known[] = {"--port",
                                            "--bind",
                                            "--zone",
                                            "--db",
                                            "--rate-limit",
                                            "--threads",
                                            "--request-timeout",
                                            "--idle-timeout",
                                            "--verify",
                                            "--verifier",
                                            "--assets",
                                            "--verify-threads",
                                            "--verify-queue",
                                            "--verify-cpu",
                                            "--web"};
        bool isKnown = false;
        for (const char* name : known) {
            isKnown = isKnown || arg == name;
        }
        if (!isKnown) {
            return usageError("unknown argument \"" + arg + "\"");
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                return usageError(arg + " needs a value");
            }
            // Takes the next argument whatever it looks like; moving i on keeps the loop from
            // reading it again as an option.
            value = argv[++i];
        }
        int seconds = 0;
        if (arg == "--port") {
            if (!parseNumber(value, 0, 65535, &options.port)) {
                return usageError("--port wants a number from 0 to 65535, not \"" + value + "\"");
            }
        } else if (arg == "--bind") {
            if (value.empty()) {
                return usageError("--bind wants an address");
            }
            options.bind = value;
        } else if (arg == "--zone") {
            options.zone = value;
        } else if (arg == "--db") {
            if (value.empty()) {
                return usageError("--db wants a file, :memory: or a postgresql:// URI");
            }
            options.db = value;
            dbGiven = true;
        } else if (arg == "--web") {
            if (value.empty()) {
                return usageError("--web wants the folder of a browser build (scripts/web builds one)");
            }
            options.web = value;
            webGiven = true;
        } else if (arg == "--rate-limit") {
            if (!parseNumber(value, 0, 1000000, &options.submissionsPerMinute)) {
                return usageError("--rate-limit wants a number from 0 up, not \"" + value + "\"");
            }
        } else if (arg == "--verify") {
            using Verify = GameServer::Options::Verify;
            if (value == "require" || value == "prefer" || value == "off") {
                // The value is one of the three words by now, so the last arm can only mean "off".
                options.verify = value == "require"  ? Verify::require
                                 : value == "prefer" ? Verify::prefer
                                                     : Verify::off;
            } else {
                return usageError("--verify wants require, prefer or off, not \"" + value + "\"");
            }
        } else if (arg == "--verifier" || arg == "--assets") {
            if (value.empty()) {
                return usageError(arg + " wants a path");
            }
            (arg == "--verifier" ? options.verifier.worker : options.verifier.assetDir) = value;
        } else if (arg == "--verify-threads") {
            if (!parseNumber(value, 0, 256, &options.verifier.threads)) {
                return usageError("--verify-threads wants a number from 0 to 256, not \"" + value + "\"");
            }
        } else if (arg == "--verify-queue") {
            // parseNumber writes an int while the option is a size_t. The lower bound of 1 keeps
            // the cast from ever meeting a negative number.
            int queue = 0;
            if (!parseNumber(value, 1, 100000, &queue)) {
                return usageError("--verify-queue wants a number from 1 to 100000, not \"" + value + "\"");
            }
            options.verifier.queue = static_cast<size_t>(queue);
        } else if (arg == "--verify-cpu") {
            if (!parseNumber(value, 1, 3600, &options.verifier.cpuSeconds)) {
                return usageError("--verify-cpu wants seconds from 1 to 3600, not \"" + value + "\"");
            }
            // The wall clock limit follows the CPU limit with five seconds on top: 20 CPU seconds
            // give 25000 ms. The largest value, 3600, gives 3605000, well within an int.
            options.verifier.wallMs = options.verifier.cpuSeconds * 1000 + 5000;
        } else if (arg == "--threads") {
            if (!parseNumber(value, 0, 256, &options.limits.threads)) {
                return usageError("--threads wants a number from 0 to 256, not \"" + value + "\"");
            }
        } else if (!parseNumber(value, 1, 3600, &seconds)) {
            // Only the two timeouts get this far, as the other known names have branches above;
            // `arg` puts the right one in the message.
            return usageError(arg + " wants seconds from 1 to 3600, not \"" + value + "\"");
        } else if (arg == "--request-timeout") {
            options.limits.requestMs = seconds * 1000;
        } else {
            // --idle-timeout is the one name left. Like the request timeout it is given in seconds
            // and kept in milliseconds, so 5 becomes 5000.
            options.limits.idleMs = seconds * 1000;
        }
    }
    // This waits until the loop is over because --db may be the last argument. An empty path means
    // failure, with the reason in `error`.
    if (!dbGiven) {
        std::string error;
        options.db = defaultDatabase(&error);
        if (options.db.empty()) {
            std::cerr << "zelvoria-server: " << error << "\n";
            return 1;
        }
    }

    if (!webGiven) {
        // The result may be empty, in which case the start-up line below does not mention the
        // game.
        options.web = installedWebBuild();
    }

    // Block the stop signals before the server's threads exist, so that only sigwait hears them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this one call also covers
    // threads the server starts later. sigwait needs the signals blocked as well.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that goes away mid-answer must not end the process.
    signal(SIGPIPE, SIG_IGN);

    GameServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::cerr << "zelvoria-server: " << error << "\n";
        return 1;
    }
    // The database is named only when it is a file: a PostgreSQL URI may carry a password.
    const bool file = !RankingStore::isPostgresUrl(options.db);
    // std::endl flushes, so a log or a pipe gets this line before the program settles into its
    // wait.
    std::cout << "zelvoria-server: answering on " << server.baseUrl() << " (zone " << options.zone
              << ", boards in " << (file ? options.db : std::string("PostgreSQL")) << ")"
              << (options.web.empty() ? "" : ", the game at " + server.baseUrl() + "/ from " + options.web)
              << std::endl;
    int received = 0;
    // The main thread sleeps here while the server works. A signal that came during the start has
    // stayed pending and ends the wait at once. stop() then runs as ordinary code, free of the
    // limits of a signal handler.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
