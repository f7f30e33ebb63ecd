/*
 * Turns each audio command into a state change followed by one entry in the call log, without
 * making any sound. The commands first update the music and effect fields, then go through
 * record(), which stores the call and tells the listener. That order matters: a listener that
 * queries the engine sees the state after the call. Calls that change nothing, such as pausing a
 * stopped track, are logged all the same.
 */
#include "engine/backend/headless/RecordingAudioEngine.h"

#include <algorithm>

namespace engine {

void RecordingAudioEngine::record(std::string op, std::string file, bool loop, float value) {
    records_.push_back(Record{std::move(op), std::move(file), loop, value});
    if (listener_) {
        // The reference points into records_, so it holds only until the next call is recorded or
        // the list is cleared.
        listener_(records_.back());
    }
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    record("preloadBackgroundMusic", file);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoop_ = loop;
    musicPlaying_ = true;
    musicPaused_ = false;
    record("playBackgroundMusic", file, loop);
}

void RecordingAudioEngine::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    record("stopBackgroundMusic");
}

// A paused track does not count as playing, as on the devices the game runs on.
void RecordingAudioEngine::pauseBackgroundMusic() {
    // Only a playing track becomes paused, so a resume after a stop cannot bring the track back.
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
    }
    record("pauseBackgroundMusic");
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    if (musicPaused_) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
    record("resumeBackgroundMusic");
}

// Starts the current track over; a stopped track stays stopped.
void RecordingAudioEngine::rewindBackgroundMusic() {
    if (musicPaused_) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
    record("rewindBackgroundMusic", musicFile_);
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // The log keeps the raw argument while the state is clamped: 1.5 is recorded as 1.5 but stored
    // as 1.0.
    record("setBackgroundMusicVolume", {}, false, volume);
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop) {
    const unsigned id = nextEffectId_++;
    if (loop) {
        loopingEffects_[id] = file;
    }
    record("playEffect", file, loop, id);
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    const auto it = loopingEffects_.find(id);
    // The name is copied out before the erase destroys it. One-shot and unknown ids are logged
    // with an empty name.
    std::string file = it == loopingEffects_.end() ? std::string() : it->second;
    if (it != loopingEffects_.end()) {
        loopingEffects_.erase(it);
    }
    record("stopEffect", std::move(file), false, id);
}

void RecordingAudioEngine::stopAllEffects() {
    loopingEffects_.clear();
    record("stopAllEffects");
}

void RecordingAudioEngine::pauseAllEffects() {
    effectsPaused_ = true;
    record("pauseAllEffects");
}

void RecordingAudioEngine::resumeAllEffects() {
    effectsPaused_ = false;
    record("resumeAllEffects");
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    record("setEffectsVolume", {}, false, volume);
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    for (auto it = loopingEffects_.begin(); it != loopingEffects_.end();) {
        // Several ids may loop the same file, so the scan goes on after a match; erase() returns
        // the next valid iterator.
        it = it->second == file ? loopingEffects_.erase(it) : std::next(it);
    }
    record("unloadEffect", file);
}

}  // namespace engine
