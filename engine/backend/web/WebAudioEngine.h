#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Sound through the page's Web Audio: the browser decodes the pack's MP3s (asynchronously; a
// sound asked for before its decode ends starts when it is ready if it is the music, and is
// skipped if it is an effect, whose moment has passed by then). Browsers start audio only after
// the player's first touch; the page resumes it then. File names are asset-relative.
class WebAudioEngine : public AudioEngine {
public:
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
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
