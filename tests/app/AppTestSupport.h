#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppLifecycle.h"
#include "app/HostServices.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/headless/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/ManualClock.h"
#include "engine/store/MemoryStore.h"

// Host services that remember every call, with publisher settings a test can fill in.
class RecordingHost : public HostServices {
public:
    struct Call {
        std::string method;
        std::vector<Arg> args;
        bool operator==(const Call&) const = default;
    };

    void call(const std::string& method, const std::vector<Arg>& args) override {
        calls.push_back({method, args});
    }
    std::string setting(const std::string& name) const override {
        const auto it = settings.find(name);
        return it == settings.end() ? std::string() : it->second;
    }

    std::vector<Call> calls;
    std::map<std::string, std::string> settings;
};

// A director with a memory store, recording sound, a settable wall clock and 60 fps frames, and
// the recording host installed; everything is put back afterwards.
class AppTest : public testing::Test {
protected:
    static constexpr int64_t kStartTime = 1767225600;  // 2026-01-01T00:00:00Z

    void SetUp() override {
        freshDirector();
        setHostServices(&host);
    }

    // A director as a new process has it, with this fixture's services; the application object
    // is gone, so the next native-init launches again.
    void freshDirector() {
        resetAppForTests();
        director->purgeForTests();
        director->setStore(&store);
        director->setAudio(&audio);
        director->setClock(&clock);
    }

    void TearDown() override {
        resetAppForTests();
        setHostServices(nullptr);
        director->purgeForTests();
        director->setStore(nullptr);
        director->setAudio(nullptr);
        director->setClock(nullptr);
    }

    engine::Director* director = engine::Director::instance();
    engine::MemoryStore store;
    engine::RecordingAudioEngine audio;
    engine::ManualClock clock{kStartTime};
    engine::HeadlessLoop loop{*director, clock};
    RecordingHost host;
};
