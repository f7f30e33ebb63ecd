/*
 * Lets callers make the same AudioEngine calls whether or not there is sound. It holds no state: a
 * volume set here is not kept, and the getters go on giving 1.
 */
#pragma once

#include "engine/audio/AudioEngine.h"

namespace engine {

// Silence: every call does nothing, music never plays, volumes read 1.
class NullAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void rewindBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    float backgroundMusicVolume() const override { return 1; }
    void setBackgroundMusicVolume(float) override {}

    void preloadEffect(const std::string&) override {}
    // 0 is the interface's id for nothing playing, so there is no sound for a later stopEffect to
    // end.
    unsigned playEffect(const std::string&, bool = false) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    float effectsVolume() const override { return 1; }
    void setEffectsVolume(float) override {}
    void unloadEffect(const std::string&) override {}
};

}  // namespace engine
