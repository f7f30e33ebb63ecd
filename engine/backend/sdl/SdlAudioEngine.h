#pragma once

#include <SDL_mixer.h>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Sound through SDL2_mixer: one music stream and a pool of effect channels. Without an audio
// device (a server, a test machine) it stays silent: every call is accepted and does nothing,
// and the failure is reported once.
class SdlAudioEngine : public AudioEngine {
public:
    // `resolve` maps a sound name of the game to a file path (the asset folder's full path).
    explicit SdlAudioEngine(std::function<std::string(const std::string&)> resolve);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    bool isOpen() const { return open_; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    float backgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    float effectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& file) override;

private:
    // Enough for the battle's overlapping blasts, voices and button sounds.
    static constexpr int kChannels = 32;

    Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);

    std::function<std::string(const std::string&)> resolve_;
    bool open_ = false;
    std::map<std::string, Mix_Music*> musics_;  // owned, freed on destruction
    std::map<std::string, Mix_Chunk*> chunks_;  // owned, freed on unload or destruction
    std::string currentMusic_;
    bool musicLoops_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
    // Which effect id each channel is playing, so that a stale id never stops a newer sound.
    std::array<unsigned, kChannels> channelEffect_{};
};

}  // namespace engine
