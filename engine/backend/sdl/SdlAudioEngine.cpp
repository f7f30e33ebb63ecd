/*
 * Plays the game's music and effects through SDL_mixer, loading files on first use and caching
 * them by the name the game gave. If the device cannot be opened, `open_` stays false and playback
 * calls do nothing, so the game runs on in silence. Music has a single stream, while effects share
 * a fixed set of channels; `channelEffect_` maps a channel to the id last handed out for it, with
 * 0 for none. Volumes are kept as 0 to 1 and converted when they reach the mixer.
 */
#include "engine/backend/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace engine {

namespace {

// Adding 0.5 rounds to the nearest step of SDL_mixer's 0 to 128 range: 0.7 gives 89.6, then 90.1,
// then 90 instead of 89.
int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// The sound libraries under SDL (ALSA, JACK, PulseAudio) write pages of their own probing to the
// terminal when there is no sound card. While the device is being opened their writes go nowhere;
// what matters to the player is said afterwards, once, in our own line.
class QuietStderr {
public:
    // The real stream is duplicated before it is replaced. If either descriptor cannot be had,
    // standard error stays as it was.
    QuietStderr() {
        std::cerr.flush();
        saved_ = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && sink >= 0) {
            dup2(sink, STDERR_FILENO);
        }
        if (sink >= 0) {
            close(sink);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

SdlAudioEngine::SdlAudioEngine(std::function<std::string(const std::string&)> resolve)
    : resolve_(std::move(resolve)) {
    std::string failure;
    {
        // Lives only in this inner block, so standard error is back before the failure line below
        // is printed.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                failure = Mix_GetError();
                // Undone here because the destructor returns early when `open_` is false.
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!failure.empty()) {
        std::cerr << "audio: no sound device (" << failure << "); playing silently\n";
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
}

// Playback stops before the sounds are freed, and they are freed before the mixer closes. Null
// entries from failed loads are ignored by SDL_mixer.
SdlAudioEngine::~SdlAudioEngine() {
    if (!open_) {
        return;
    }
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, music] : musics_) {
        Mix_FreeMusic(music);
    }
    for (auto& [name, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudioEngine::music(const std::string& file) {
    const auto it = musics_.find(file);
    if (it != musics_.end()) {
        return it->second;
    }
    Mix_Music* loaded = Mix_LoadMUS(resolve_(file).c_str());
    if (!loaded) {
        std::cerr << "audio: cannot load music " << file << " (" << Mix_GetError() << ")\n";
    }
    // A failed load is remembered too, so that it is reported once.
    musics_[file] = loaded;
    return loaded;
}

Mix_Chunk* SdlAudioEngine::chunk(const std::string& file) {
    const auto it = chunks_.find(file);
    if (it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* loaded = Mix_LoadWAV(resolve_(file).c_str());
    if (!loaded) {
        std::cerr << "audio: cannot load effect " << file << " (" << Mix_GetError() << ")\n";
    }
    // A null result is cached as well, so a missing effect is reported once and not looked for
    // again until unloadEffect drops the entry.
    chunks_[file] = loaded;
    return loaded;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (open_) {
        music(file);
    }
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) {
        return;
    }
    // The track is loaded before any state changes; if that fails, the music already playing goes
    // on and stays the current one.
    Mix_Music* track = music(file);
    if (!track) {
        return;
    }
    currentMusic_ = file;
    musicLoops_ = loop;
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // For SDL_mixer -1 repeats without end and 0 plays once; effects use the same values.
    Mix_PlayMusic(track, loop ? -1 : 0);
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (open_) {
        Mix_HaltMusic();
    }
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (open_) {
        Mix_PauseMusic();
    }
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (open_) {
        Mix_ResumeMusic();
    }
}

void SdlAudioEngine::rewindBackgroundMusic() {
    if (!open_ || currentMusic_.empty()) {
        return;
    }
    // Rewinding a stream that has ended does nothing in SDL_mixer; start it again instead.
    if (Mix_PlayingMusic()) {
        Mix_RewindMusic();
    } else if (Mix_Music* track = music(currentMusic_)) {
        // The name and loop choice outlive the end of a track, which is what makes this restart
        // possible.
        Mix_PlayMusic(track, musicLoops_ ? -1 : 0);
    }
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // SDL_mixer still counts a paused track as playing, so the pause is tested separately.
    return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) {
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
    if (open_) {
        chunk(file);
    }
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop) {
    if (!open_) {
        return 0;
    }
    Mix_Chunk* sound = chunk(file);
    if (!sound) {
        return 0;
    }
    // Channel -1 asks for any free channel. When all are busy the call fails and the effect is
    // dropped, with 0 returned as "no effect".
    const int channel = Mix_PlayChannel(-1, sound, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        return 0;
    }
    const unsigned id = nextEffectId_++;
    // After 4294967295 the counter wraps to 0, which is skipped because it stands for no effect.
    if (nextEffectId_ == 0) {
        nextEffectId_ = 1;
    }
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    // Overwrites the id of the sound that used this channel before, so stopping that old id later
    // cannot cut off the new sound.
    channelEffect_[channel] = id;
    return id;
}

void SdlAudioEngine::stopEffect(unsigned id) {
    // Without the test for 0, the loop would match and halt the channels that have no id.
    if (!open_ || id == 0) {
        return;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (channelEffect_[channel] == id) {
            Mix_HaltChannel(channel);
            channelEffect_[channel] = 0;
        }
    }
}

void SdlAudioEngine::stopAllEffects() {
    if (open_) {
        Mix_HaltChannel(-1);
        channelEffect_.fill(0);
    }
}

void SdlAudioEngine::pauseAllEffects() {
    if (open_) {
        Mix_Pause(-1);
    }
}

void SdlAudioEngine::resumeAllEffects() {
    if (open_) {
        Mix_Resume(-1);
    }
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) {
        Mix_Volume(-1, mixerVolume(effectsVolume_));
    }
}

void SdlAudioEngine::unloadEffect(const std::string& file) {
    // Needs no check of `open_`: the cache is filled only while the device is open, so without one
    // nothing is found.
    const auto it = chunks_.find(file);
    if (it == chunks_.end()) {
        return;
    }
    if (it->second) {
        // SDL_mixer must not free a chunk that a channel still plays.
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_GetChunk(channel) == it->second) {
                Mix_HaltChannel(channel);
                channelEffect_[channel] = 0;
            }
        }
        Mix_FreeChunk(it->second);
    }
    // Forgets the name, so the next use loads the file again.
    chunks_.erase(it);
}

}  // namespace engine
