/*
 * Plays a replay by feeding its text to a fresh worker process through one pipe and reading a line
 * of JSON back through another; that line, or the way the process ended, becomes the verdict.
 * Submitted jobs pass through a bounded queue under `mutex_` to a fixed set of threads, each of
 * which plays one job with the lock released and then calls its callback. `play()` needs neither
 * queue nor threads. Failures are of two kinds throughout: nothing was learnt about the replay, or
 * the replay itself is refused.
 */
#include "ReplayVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {

// The worker's one line of answer is short; more is not read.
constexpr size_t kMaxAnswerBytes = 64 * 1024;
// exec failed in the child.
constexpr int kCannotStart = 127;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

void limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit value{soft, hard};
    setrlimit(resource, &value);
}

// Steady, not wall-clock, time: setting the system's clock cannot move a deadline.
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ReplayVerifier::Verdict notPlayed(std::string why) {
    ReplayVerifier::Verdict verdict;
    verdict.error = std::move(why);
    return verdict;
}

ReplayVerifier::Verdict refused(std::string why) {
    ReplayVerifier::Verdict verdict;
    verdict.played = true;
    verdict.error = std::move(why);
    return verdict;
}

// Without a newline `end` is npos and the whole answer is parsed. Parsing with exceptions off
// turns malformed text into a value that is no object, so an empty or broken answer ends as not
// played. A missing key takes its default.
ReplayVerifier::Verdict readAnswer(const std::string& answer) {
    const size_t end = answer.find('\n');
    const nlohmann::json line = nlohmann::json::parse(answer.substr(0, end), nullptr, false);
    if (!line.is_object()) {
        return notPlayed("the verifier gave no answer");
    }
    if (line.contains("error") && line["error"].is_string()) {
        return refused(line["error"].get<std::string>());
    }
    ReplayVerifier::Verdict verdict;
    verdict.played = true;
    verdict.results = line.value("results", false);
    verdict.score = line.value("score", int64_t{0});
    verdict.combo = line.value("combo", int64_t{0});
    verdict.chara = line.value("chara", 0);
    verdict.frames = line.value("frames", int64_t{0});
    return verdict;
}

}  // namespace

ReplayVerifier::ReplayVerifier(Options options) : options_(std::move(options)) {
    int count = options_.threads;
    if (count <= 0) {
        // `hardware_concurrency()` may return 0 when the count is unknown; one thread is then
        // started.
        count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    for (int i = 0; i < count; ++i) {
        threads_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "replay-verify");
            run();
        });
    }
}

ReplayVerifier::~ReplayVerifier() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

bool ReplayVerifier::submit(std::string replay, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Jobs being played have left the queue and don't count: with `queue` 64, the 65th waiting
        // job is refused, and its callback is never called.
        if (stopping_ || waiting_.size() >= options_.queue) {
            return false;
        }
        waiting_.push_back(Job{std::move(replay), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

void ReplayVerifier::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Unlocked while playing and answering, so other threads can take jobs meanwhile and the
        // callback may itself call `submit()`.
        lock.unlock();
        Verdict verdict = play(options_, job.replay);
        job.done(std::move(verdict));
        lock.lock();
    }
}

ReplayVerifier::Verdict ReplayVerifier::play(const Options& options, const std::string& replay) {
    // A worker that dies before it has read its replay must not take this process with it: the
    // write gets EPIPE instead, and the signal it leaves pending is taken before the mask goes back.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t oldMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &oldMask);
    Verdict verdict = playBlocked(options, replay);
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &zero) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    return verdict;
}

ReplayVerifier::Verdict ReplayVerifier::playBlocked(const Options& options, const std::string& replay) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    // Close-on-exec from the start: a process another thread starts at this moment must not carry
    // a pipe end across its exec, or the end of input or answer would not be seen.
    if (pipe2(input, O_CLOEXEC) != 0) {
        return notPlayed("no pipe for the verifier");
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return notPlayed("no pipe for the verifier");
    }
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Everything the child needs is made before fork: after it, in a threaded process, only
    // async-signal-safe calls are allowed.
    const std::string frames = std::to_string(options.maxFrames);
    std::vector<std::string> words = {options.worker, "--max-frames", frames};
    if (!options.assetDir.empty()) {
        words.push_back("--assets");
        words.push_back(options.assetDir);
    }
    // These pointers lead into `words`, which must not change from here until the exec.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const rlim_t cpu = static_cast<rlim_t>(std::max(options.cpuSeconds, 1));
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // `dup2` leaves close-on-exec off on the new descriptor, so these survive the exec while
        // the originals don't.
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        if (devNull >= 0) {
            dup2(devNull, STDERR_FILENO);
        }
        closefrom(STDERR_FILENO + 1);
        // With `cpuSeconds` 20, SIGXCPU comes at 20 seconds of CPU and SIGKILL at 21, should the
        // worker outlast the first.
        limit(RLIMIT_CPU, cpu, cpu + 1);
        // AddressSanitizer reserves a vast range of addresses for its shadow memory, so a worker
        // built with it could not start under this limit.
        if (!kAddressSanitizer && options.memoryBytes > 0) {
            limit(RLIMIT_AS, static_cast<rlim_t>(options.memoryBytes),
                  static_cast<rlim_t>(options.memoryBytes));
        }
        limit(RLIMIT_CORE, 0, 0);
        limit(RLIMIT_FSIZE, 0, 0);
        limit(RLIMIT_NOFILE, 64, 64);
        sigset_t none;
        sigemptyset(&none);
        // The signal mask passes through fork and exec: without this the worker would start with
        // SIGPIPE blocked.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        _exit(kCannotStart);
    }
    // The parent must drop its copies of the child's ends: while it held `output[1]`, reading the
    // answer would never reach its end.
    close(input[0]);
    close(output[1]);
    if (devNull >= 0) {
        close(devNull);
    }
    if (pid < 0) {
        close(input[1]);
        close(output[0]);
        return notPlayed("the verifier could not be started");
    }
    // A writable pipe may have room for only part of the replay; a blocking write would then wait
    // past the deadline.
    fcntl(input[1], F_SETFL, O_NONBLOCK);
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    const int64_t deadline = nowMs() + options.wallMs;
    size_t written = 0;
    std::string answer;
    bool timedOut = false;
    int toWorker = input[1];
    int fromWorker = output[0];
    if (replay.empty()) {
        close(toWorker);
        toWorker = -1;
    }
    while (fromWorker >= 0) {
        const int64_t left = deadline - nowMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // Both directions share one loop, so neither process can block forever on a pipe the other
        // isn't emptying. After EINTR or a timeout `revents` stays 0 and the loop just checks the
        // deadline again.
        pollfd fds[2] = {{fromWorker, POLLIN, 0}, {toWorker, POLLOUT, 0}};
        const int ready = poll(fds, toWorker >= 0 ? 2 : 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (toWorker >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(toWorker, replay.data() + written, replay.size() - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
            }
            // Closing the pipe tells the worker the replay is complete. After a failed write, such
            // as EPIPE, the answer is still read.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == replay.size()) {
                close(toWorker);
                toWorker = -1;
            }
        }
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            char chunk[4096];
            const ssize_t n = read(fromWorker, chunk, sizeof chunk);
            // Past the cap, bytes are still taken from the pipe but dropped, so a talkative worker
            // isn't stuck on a full pipe.
            if (n > 0 && answer.size() < kMaxAnswerBytes) {
                answer.append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(fromWorker);
                fromWorker = -1;
            }
        }
    }
    if (toWorker >= 0) {
        close(toWorker);
    }
    if (fromWorker >= 0) {
        close(fromWorker);
    }
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the signal: the SIGKILL sent above would otherwise pass for the CPU limit's,
    // and the replay would be refused.
    if (timedOut) {
        // Wall time depends on the load as much as on the replay: the submission may come again.
        return notPlayed("the verifier ran out of time");
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL) {
            return refused("the replay takes more than " + std::to_string(options.cpuSeconds) +
                           " seconds of CPU to play");
        }
        return refused("the replay could not be played to its end");
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotStart) {
        return notPlayed("the verifier " + options.worker + " could not be started");
    }
    return readAnswer(answer);
}
