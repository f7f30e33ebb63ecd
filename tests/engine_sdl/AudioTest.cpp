/*
 * Runs the SDL audio engine without needing a sound card. Each test picks an SDL driver through
 * the environment, then builds an engine whose resolver maps file names into a temporary folder
 * holding one generated tone. The dummy driver lets playing, pausing and stopping be observed,
 * while an unknown driver name forces the engine into its silent state. The driver must be chosen
 * before the engine is built, since SDL reads the variable when audio starts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/SdlAudioEngine.h"

namespace {

// One second of a quiet 440 Hz tone as a 16-bit mono WAV file.
void writeTone(const std::filesystem::path& path) {
    // As many samples as the rate, which makes exactly one second.
    const uint32_t rate = 22050;
    const uint32_t samples = rate;
    std::ofstream out(path, std::ios::binary);
    // Both helpers copy the number in the machine's own byte order, which is what WAV expects on a
    // little-endian machine.
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 + 44100 = 44136 for a file of 44180
    // bytes.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // A 16-byte format block follows: PCM, one channel, 22050 samples and 44100 bytes a second, 2
    // bytes per sample, 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The step through int16_t matters: converting a negative floating-point value straight to
        // an unsigned type is undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 2 * M_PI * 440 / rate))));
    }
}

// SDL picks its audio driver when the subsystem starts; each test names the one it wants.
class DriverChoice {
public:
    explicit DriverChoice(const char* driver) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            previous_ = old;
        }
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverChoice() {
        // An empty previous_ means there was nothing to restore, so the variable is removed.
        if (previous_.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        }
    }

private:
    std::string previous_;
};

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("zelvoria-audio-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        writeTone(dir_ / "tone.wav");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Captures a copy of the folder's path, so the returned function does not depend on the
    // fixture.
    std::function<std::string(const std::string&)> resolver() const {
        return [dir = dir_](const std::string& name) { return (dir / name).string(); };
    }

    std::filesystem::path dir_;
};

// SDL's dummy audio driver plays into nothing at the real pace, on any machine.
TEST_F(SdlAudio, MusicReportsPlayingUntilPausedOrStopped) {
    // Declared before the engine, so the engine is destroyed first and the environment is restored
    // last.
    DriverChoice dummy("dummy");
    engine::SdlAudioEngine audio(resolver());
    if (!audio.isOpen()) {
        GTEST_SKIP() << "no audio driver, not even the dummy one";
    }
    // Looping keeps the one-second tone from ending by itself between the checks.
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudio, EffectIdsNameOnePlayingAndMissingFilesPlayNothing) {
    DriverChoice dummy("dummy");
    engine::SdlAudioEngine audio(resolver());
    if (!audio.isOpen()) {
        GTEST_SKIP() << "no audio driver, not even the dummy one";
    }
    const unsigned first = audio.playEffect("tone.wav", true);
    const unsigned second = audio.playEffect("tone.wav");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    // Id 0 means that nothing was started, which is why the two real ids above must not be 0.
    EXPECT_EQ(audio.playEffect("absent.wav"), 0u);
    audio.playBackgroundMusic("absent.ogg", false);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Stopping, unloading while playing and stopping a stale id must all be harmless.
    audio.stopEffect(first);
    audio.stopEffect(first);
    audio.unloadEffect("tone.wav");
    audio.stopEffect(second);
}

TEST_F(SdlAudio, WithoutADeviceEverythingIsSilentAndHarmless) {
    DriverChoice none("no-such-driver");
    engine::SdlAudioEngine audio(resolver());
    ASSERT_FALSE(audio.isOpen());
    audio.preloadBackgroundMusic("tone.wav");
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The file exists, so the 0 comes from the missing device alone.
    EXPECT_EQ(audio.playEffect("tone.wav"), 0u);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.rewindBackgroundMusic();
    audio.unloadEffect("tone.wav");
}

TEST_F(SdlAudio, VolumesStayWithinZeroAndOne) {
    DriverChoice dummy("dummy");
    engine::SdlAudioEngine audio(resolver());
    // There is no isOpen() check here: the limits must hold whether or not a device was opened.
    audio.setBackgroundMusicVolume(1.5f);
    audio.setEffectsVolume(-0.5f);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
}

}  // namespace
