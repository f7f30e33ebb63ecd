#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// A sound engine that plays nothing but remembers every call and keeps the state a real one would,
// so tests and the runner can check what the game asked for.
class RecordingAudioEngine : public AudioEngine {
public:
    // One call. `op` is the function's name; `value` is the volume given, the effect id played or
    // stopped, or 0.
    struct Record {
        std::string op;
        std::string file;
        bool loop = false;
        float value = 0;  // a volume, as the game passed it
    };
    using Listener = std::function<void(const Record&)>;

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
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

    const std::vector<Record>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // The track last played (kept while paused or stopped), empty before any.
    const std::string& musicFile() const { return musicFile_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool isMusicLooping() const { return musicLoop_; }
    // Looping effects still sounding, by id (one-shot effects end on their own and are not kept).
    const std::map<unsigned, std::string>& loopingEffects() const { return loopingEffects_; }
    bool areEffectsPaused() const { return effectsPaused_; }

private:
    void record(std::string op, std::string file = {}, bool loop = false, float value = 0);

    std::vector<Record> records_;
    Listener listener_;
    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    bool effectsPaused_ = false;
    unsigned nextEffectId_ = 1;
    std::map<unsigned, std::string> loopingEffects_;
};

}  // namespace engine
