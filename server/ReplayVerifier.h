#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Plays submitted replays again, each in a worker process of its own (`zelvoria-verify`, the
// runner's session code): the engine's director is one per process, so a process per replay is
// what lets several run at once, and it keeps a hostile replay's crash, loop or appetite away
// from the server. Each is bounded in CPU seconds, wall seconds, memory and open files; the queue
// of replays waiting is bounded too, and refuses more instead of growing.
class ReplayVerifier {
public:
    struct Options {
        std::string worker;    // the worker program
        std::string assetDir;  // its asset pack; empty: the one it was built with
        int threads = 0;       // replays played at once; 0: one per core
        size_t queue = 64;     // replays waiting at most, beside those being played
        int cpuSeconds = 20;
        int wallMs = 25000;
        int64_t memoryBytes = int64_t{1} << 30;
        int64_t maxFrames = 60 * 60 * 60;  // game time, passed to the worker
    };

    // What the replay came to.
    struct Verdict {
        bool played = false;   // false: the worker could not run or died; *error says why
        bool results = false;  // the replay ends in the results
        int64_t score = 0;
        int64_t combo = 0;
        int chara = 0;
        int64_t frames = 0;
        std::string error;  // why the replay is refused (played) or why nothing was learnt (not played)
    };
    // Called on a verifier thread once the replay has been played.
    using Done = std::function<void(Verdict)>;

    explicit ReplayVerifier(Options options);
    // Waits for the replays being played; the ones still waiting are dropped unheard.
    ~ReplayVerifier();
    ReplayVerifier(const ReplayVerifier&) = delete;
    ReplayVerifier& operator=(const ReplayVerifier&) = delete;

    // False when the queue is full: the caller answers "busy".
    bool submit(std::string replay, Done done);
    // One replay played on this thread, the same way.
    static Verdict play(const Options& options, const std::string& replay);

    int threads() const { return static_cast<int>(threads_.size()); }

private:
    struct Job {
        std::string replay;
        Done done;
    };
    void run();
    // play() with SIGPIPE blocked on this thread.
    static Verdict playBlocked(const Options& options, const std::string& replay);

    const Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
