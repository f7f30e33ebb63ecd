#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ReplayVerifier.h"
#include "TestFolder.h"

namespace {

// The verifier's bounds and failures, each with a stand-in worker that misbehaves one way: the
// pool must come back with a verdict every time, and say whether the replay is to blame (played,
// refused with a reason) or the verifier (not played: the submission may come again).
TEST(ReplayVerifierBounds, EveryWorkerComesBackWithAVerdict) {
    const std::string folder = freshTestFolder("verifier");
    struct Case {
        const char* what;
        const char* script;  // the worker's shell script; nullptr: no worker at all
        bool played;
        const char* error;
        // Past the CPU bound by far, so that a loaded machine, which gives a spinning worker less
        // than a core, still meets the CPU bound first; short where the wall bound is the point.
        int wallMs = 60000;
    };
    const Case cases[] = {
        {"a worker that answers",
         "cat > /dev/null; echo '{\"results\":true,\"score\":7,\"combo\":2,\"chara\":1}'", true, ""},
        {"a replay that spins", "while :; do :; done", true,
         "the replay takes more than 1 seconds of CPU to play"},
        {"a worker that sleeps past the wall time", "exec sleep 30", false, "the verifier ran out of time",
         1000},
        {"a worker that crashes", "kill -SEGV $$", true, "the replay could not be played to its end"},
        {"a worker that says nothing sensible", "echo hello", false, "the verifier gave no answer"},
        {"a worker that leaves before reading its replay", "exit 0", false, "the verifier gave no answer"},
        {"no worker", nullptr, false, "could not be started"},
    };
    int number = 0;
    for (const Case& c : cases) {
        ReplayVerifier::Options options;
        options.worker = folder + "/worker" + std::to_string(number++);
        options.cpuSeconds = 1;
        options.wallMs = c.wallMs;
        if (c.script != nullptr) {
            std::ofstream(options.worker) << "#!/bin/sh\n" << c.script << "\n";
            chmod(options.worker.c_str(), 0700);
        }
        // A replay larger than a pipe holds, so that a worker that does not read it is noticed.
        const ReplayVerifier::Verdict verdict = ReplayVerifier::play(options, std::string(512 * 1024, '#'));
        EXPECT_EQ(verdict.played, c.played) << c.what << ": " << verdict.error;
        EXPECT_NE(verdict.error.find(c.error), std::string::npos) << c.what << ": " << verdict.error;
        if (std::string(c.what) == "a worker that answers") {
            EXPECT_TRUE(verdict.results);
            EXPECT_EQ(verdict.score, 7);
            EXPECT_EQ(verdict.combo, 2);
            EXPECT_EQ(verdict.chara, 1);
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
