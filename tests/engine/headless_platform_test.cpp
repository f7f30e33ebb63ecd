/*
 * Drives the headless backend through the engine's own interfaces, with no window, device or real
 * time involved. The first test uses the recording audio engine alone and checks its state against
 * its call log. The others build a HeadlessPlatform, which plugs its services into the shared
 * Director singleton, and then read the results back through the Director. Because that singleton
 * outlives each test, every platform is a local object whose destruction ends its hold on the
 * Director. Time moves only when a test advances the loop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"
#include "engine/core/WallClock.h"
#include "engine/store/MemoryStore.h"

using engine::Director;
using engine::HeadlessPlatform;
using engine::RecordingAudioEngine;

namespace {

TEST(RecordingAudioEngine, KeepsTheStateARealEngineWouldAndRecordsEveryCall) {
    RecordingAudioEngine audio;
    std::vector<std::string> heard;
    audio.setListener([&](const RecordingAudioEngine::Record& r) { heard.push_back(r.op); });

    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("bgm/title.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing paused: stays stopped
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicFile(), "bgm/title.mp3");

    audio.setBackgroundMusicVolume(1.5f);
    audio.setEffectsVolume(0.25f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.effectsVolume(), 0.25f);

    const unsigned shot = audio.playEffect("se/tap.wav");
    const unsigned fuse = audio.playEffect("se/fuse.wav", true);
    EXPECT_NE(shot, fuse);
    // Only looping effects are listed: the one-shot started just before is absent, so the count is
    // 1 and not 2.
    EXPECT_EQ(audio.loopingEffects().size(), 1u);
    audio.stopEffect(fuse);
    EXPECT_TRUE(audio.loopingEffects().empty());

    const auto& records = audio.records();
    // Ten calls: five for music (indexes 0 to 4, counting the resume that changed nothing), two
    // volumes (5, 6), two effects (7, 8) and one stop (9).
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].op, "playBackgroundMusic");
    EXPECT_EQ(records[0].file, "bgm/title.mp3");
    EXPECT_TRUE(records[0].loop);
    EXPECT_EQ(records[5].op, "setBackgroundMusicVolume");
    EXPECT_EQ(records[5].value, 1.5);  // what the game asked for, before clamping
    EXPECT_EQ(records[8].op, "playEffect");
    // For playEffect the record's value holds the id that the call returned.
    EXPECT_EQ(records[8].value, fuse);
    EXPECT_EQ(records[9].op, "stopEffect");
    // The caller passed only an id to stopEffect, yet the record names the file, so the engine has
    // to remember which file each id plays.
    EXPECT_EQ(records[9].file, "se/fuse.wav");
    EXPECT_EQ(heard.size(), records.size());
}

TEST(HeadlessPlatform, InstallsItsServicesAndTakesThemBackWhenDone) {
    Director* director = Director::instance();
    // Outlives the block below, so it is only compared as an address afterwards and never
    // dereferenced.
    const void* recording = nullptr;
    {
        HeadlessPlatform platform("assets-root");
        recording = &platform.audio();
        EXPECT_EQ(&director->audio(), &platform.audio());
        EXPECT_EQ(&director->store(), &platform.store());
        EXPECT_EQ(director->clock().now(), HeadlessPlatform::kStartTime);
        EXPECT_EQ(director->fileSystem().assetRoot(), "assets-root");
        EXPECT_TRUE(director->isAnimating());

        director->messageBox("No connection", "Error");
        ASSERT_EQ(platform.messageBox().records().size(), 1u);
        EXPECT_EQ(platform.messageBox().records()[0].text, "No connection");
        EXPECT_EQ(platform.messageBox().records()[0].title, "Error");

        // The same name is reported twice and must be listed once.
        director->diagnostics().reportMissing("a.png");
        director->diagnostics().reportMissing("a.png");
        EXPECT_EQ(platform.missing(), std::vector<std::string>{"a.png"});

        platform.store().setInt("k", 1);
    }
    EXPECT_NE(static_cast<const void*>(&director->audio()), recording);
    EXPECT_EQ(director->store().getInt("k", 0), 0);  // the platform's store went with it
    // Declared before the platform that borrows it, so it is destroyed after that platform.
    engine::MemoryStore mine;
    mine.setString("kept", "yes");
    HeadlessPlatform withStore({}, &mine);
    EXPECT_EQ(&director->store(), &mine);
    EXPECT_EQ(director->store().getString("kept", ""), "yes");
}

TEST(HeadlessLoop, FramesAreSixtiethsAndTheClockCountsWholeSeconds) {
    HeadlessPlatform platform;
    Director* director = Director::instance();
    auto& loop = platform.loop();

    // 2.5 s at 60 frames a second is 150 frames. The clock shows only 2 whole seconds, but the
    // half second is not lost: 30 more frames make 180, and the clock reaches 3.
    loop.advanceSeconds(2.5);
    EXPECT_EQ(loop.framesRun(), 150);
    EXPECT_NEAR(director->totalTime(), 2.5, 1e-4);
    EXPECT_EQ(platform.clock().now(), HeadlessPlatform::kStartTime + 2);
    loop.advanceFrames(30);
    EXPECT_EQ(platform.clock().now(), HeadlessPlatform::kStartTime + 3);

    // In the background the scene stands still while the wall clock goes on.
    director->stopAnimation();
    const double frozen = director->totalTime();
    // Frames still count while the animation is stopped: 600 s adds 36000 to framesRun() and takes
    // the clock from 3 to 603.
    loop.advanceSeconds(600);
    EXPECT_EQ(director->totalTime(), frozen);
    EXPECT_EQ(platform.clock().now(), HeadlessPlatform::kStartTime + 603);
    director->startAnimation();
    // The first frame after the pause adds one sixtieth, not the 600 s that went by.
    loop.advanceFrames(1);
    EXPECT_NEAR(director->totalTime(), frozen + 1.0 / 60, 1e-6);

    // A negative time runs no frames, so the total stays 36181.
    loop.advanceSeconds(-1);
    EXPECT_EQ(loop.framesRun(), 180 + 36000 + 1);
}

}  // namespace
